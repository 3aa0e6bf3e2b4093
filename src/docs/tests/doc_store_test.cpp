#include "src/docs/doc_store.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "src/base/job_thread.hpp"
#include "src/docs/docs_json.hpp"
#include "src/docs/docs_reading.hpp"
#include "src/docs/samples.hpp"
#include "src/docs/settings.hpp"
#include "src/docs/tests/temp_home.hpp"

namespace quillora_desk::docs {
namespace {

TEST(DocsJson, WritesThePrettyArrayByteForByte) {
    const std::vector<Doc> docs = {
        {"doc-1", "Quote \" and \\", "line\n\ttab\x01\x1f caf\xC3\xA9 \xE4\xB8\xAD", 1, 2},
        {"doc-2", "", "", 0, 18446744073709551615ull},
    };
    EXPECT_EQ(serialize_docs(docs),
              "[\n"
              "  {\n"
              "    \"id\": \"doc-1\",\n"
              "    \"title\": \"Quote \\\" and \\\\\",\n"
              "    \"content\": \"line\\n\\ttab\\u0001\\u001f caf\xC3\xA9 \xE4\xB8\xAD\",\n"
              "    \"created_at\": 1,\n"
              "    \"updated_at\": 2\n"
              "  },\n"
              "  {\n"
              "    \"id\": \"doc-2\",\n"
              "    \"title\": \"\",\n"
              "    \"content\": \"\",\n"
              "    \"created_at\": 0,\n"
              "    \"updated_at\": 18446744073709551615\n"
              "  }\n"
              "]");
    EXPECT_EQ(serialize_docs({}), "[]");
    // The writer never produces ill-formed UTF-8, whatever the text holds.
    EXPECT_NE(serialize_docs({{"a\xFF", "", "", 0, 0}}).find("\"id\": \"a\xEF\xBF\xBD\",\n"),
              std::string::npos);
}

// Long plain runs are copied many bytes at a time: whatever needs escaping must be found at
// every place within and after such a run.
TEST(DocsJson, EscapesAtEveryPlaceInALongRun) {
    const std::pair<const char*, const char*> specials[] = {
        {"\"", "\\\""},           {"\\", "\\\\"},   {"\n", "\\n"},
        {"\x1f", "\\u001f"},      {"\x7f", "\x7f"}, {"\xC3\xA9", "\xC3\xA9"},
        {"\xFF", "\xEF\xBF\xBD"},
    };
    for (const auto& [raw, escaped] : specials) {
        for (std::size_t at = 0; at < 40; ++at) {
            const std::string text = std::string(at, 'x') + raw + std::string(37 - at % 20, 'y');
            const std::string expected =
                std::string(at, 'x') + escaped + std::string(37 - at % 20, 'y');
            std::string out;
            append_json_string(out, text);
            ASSERT_EQ(out, "\"" + expected + "\"") << "at " << at;
        }
    }
}

TEST(DocsJson, RoundTripsEveryDocument) {
    auto samples = sample_docs(std::string(WELCOME_TEXT));
    auto parsed = parse_docs(serialize_docs(samples));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->docs, samples);
    EXPECT_FALSE(parsed->repaired);
}

TEST(DocsJson, AcceptsBothElementFormsAndSkipsUnknownMembers) {
    const char* object_form =
        R"( [{"updated_at": 5, "extra": {"deep": [1, -2.5e3, null, true]}, "content": "c",)"
        R"( "title": "t", "id": "\u0069d", "created_at": 18446744073709551615}] )";
    auto parsed = parse_docs(object_form);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->docs.size(), 1u);
    EXPECT_EQ(parsed->docs[0], (Doc{"id", "t", "c", 18446744073709551615ull, 5}));

    parsed = parse_docs(R"([["a", "b", "c\ud83d\ude00", 1, 2]])");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->docs[0], (Doc{"a", "b", "c\xF0\x9F\x98\x80", 1, 2}));
}

TEST(DocsJson, RejectsEveryDeviation) {
    const std::string good = R"("id":"a","title":"b","content":"c","created_at":1,"updated_at":2)";
    const std::string cases[] = {
        "",
        "{}",
        "[" + std::string("{") + good + "}",                         // unterminated
        "[{" + good + "}] x",                                        // trailing text
        "[{" + good + "},]",                                         // trailing comma
        "[{" + good + ",\"id\":\"again\"}]",                         // duplicate member
        R"([{"id":"a","title":"b","content":"c","created_at":1}])",  // missing member
        R"([{"id":1,"title":"b","content":"c","created_at":1,"updated_at":2}])",
        R"([{"id":"a","title":"b","content":"c","created_at":-1,"updated_at":2}])",
        R"([{"id":"a","title":"b","content":"c","created_at":1.0,"updated_at":2}])",
        R"([{"id":"a","title":"b","content":"c","created_at":1e3,"updated_at":2}])",
        R"([{"id":"a","title":"b","content":"c","created_at":01,"updated_at":2}])",
        R"([{"id":"a","title":"b","content":"c","created_at":18446744073709551616,"updated_at":2}])",
        R"([["a","b","c",1]])",
        R"([["a","b","c",1,2,3]])",
        R"([["a","b","c\q",1,2]])",
        "[[\"a\",\"b\",\"raw\ncontrol\",1,2]]",
        "\xEF\xBB\xBF[]",  // byte order mark
        "[" + std::string("{") + good + ",\"x\":tru}]",
        "[null]",
    };
    for (const std::string& text : cases) {
        EXPECT_FALSE(parse_docs(text)) << text;
    }
}

TEST(DocsJson, DeepNestingIsRejectedWithoutExhaustingTheStack) {
    const std::string open(200'000, '[');
    EXPECT_FALSE(parse_docs("[{\"x\":" + open));
    const std::string ok_depth(100, '[');
    const std::string ok_close(100, ']');
    EXPECT_TRUE(
        parse_docs(R"([{"x":)" + ok_depth + ok_close +
                   R"(,"id":"a","title":"b","content":"c","created_at":1,"updated_at":2}])"));
}

TEST(DocsJson, RepairsIllFormedTextToReplacementCharacters) {
    auto parsed = parse_docs("[[\"a\xFF\", \"\xE4\xB8\", \"x\\udc00y\", 1, 2]]");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->repaired);
    EXPECT_EQ(parsed->docs[0].id, "a\xEF\xBF\xBD");
    EXPECT_EQ(parsed->docs[0].title, "\xEF\xBF\xBD");
    EXPECT_EQ(parsed->docs[0].content, "x\xEF\xBF\xBDy");
}

// Copies share one text and its stamp until one of them is edited; an edit of an unshared text is
// made in place.
TEST(DocText, CopiesShareTheirTextUntilOneIsEdited) {
    DocText text(std::string("hello world"));
    const DocText copy = text;
    EXPECT_EQ(copy->data(), text->data());
    EXPECT_EQ(copy.stamp(), text.stamp());
    text.replace(0, 5, "goodbye");
    EXPECT_EQ(text, "goodbye world");
    EXPECT_EQ(copy, "hello world");
    EXPECT_NE(text.stamp(), copy.stamp());
    const char* const own = text->data();
    text.replace(8, 5, "there");
    EXPECT_EQ(text, "goodbye there");
    EXPECT_EQ(text->data(), own);
    // Equal texts are equal whatever their stamps; every empty text is the same.
    EXPECT_EQ(DocText("same"), DocText(std::string("same")));
    EXPECT_EQ(DocText().stamp(), DocText("").stamp());
}

// A followed text is a writer's: its copies are ordinary holds, without the token the writer
// knows the follower by, and an edit through it goes into a string of its own.
TEST(DocText, CopiesOfAFollowedTextTakeNoToken) {
    const auto text = std::make_shared<const std::string>("abc");
    const auto token = std::make_shared<const char>();
    DocText followed = DocText::following(text, token);
    const DocText copy = followed;
    DocText assigned;
    assigned = followed;
    EXPECT_EQ(token.use_count(), 2) << "held by the follower alone";
    EXPECT_EQ(copy->data(), text->data());
    EXPECT_EQ(assigned.stamp(), followed.stamp());
    followed.replace(0, 1, "x");
    EXPECT_EQ(*text, "abc");
    EXPECT_EQ(followed, "xbc");
    EXPECT_EQ(token.use_count(), 1);
}

TEST(Samples, SixFixedDocuments) {
    const auto docs = sample_docs(std::string(WELCOME_TEXT));
    ASSERT_EQ(docs.size(), 6u);
    EXPECT_EQ(WELCOME_TEXT.size(), 552u);
    const std::size_t sizes[] = {552, 76, 0, 72, 55, 0};
    const std::uint64_t base = 1795000000000;
    const std::uint64_t ages_min[] = {0, 30, 120, 1440, 2880, 10080};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(docs[i].id, fmt::format("doc-{}", i + 1));
        EXPECT_EQ(docs[i].created_at, docs[i].updated_at);
        EXPECT_EQ(docs[i].created_at, base - ages_min[i] * 60'000);
        if (sizes[i] || i == 5) {
            EXPECT_EQ(docs[i].content->size(), sizes[i]) << i;
        }
    }
    EXPECT_EQ(docs[5].title, "Untitled");
}

class DocStoreTest : public testing::TempHome {};

TEST_F(DocStoreTest, MissingFileGivesSamplesAndWritesNothingUntilSaved) {
    DocStore store(DocStore::path_for_home(home_.string()));
    EXPECT_EQ(store.path(), docs_path());
    const auto docs = store.load(std::nullopt);
    EXPECT_EQ(docs, sample_docs(std::string(WELCOME_TEXT)));
    EXPECT_FALSE(std::filesystem::exists(data_dir()));
    ASSERT_TRUE(store.save(docs));
    EXPECT_EQ(read(docs_path()), serialize_docs(docs));
    // Only the file itself is left behind: no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data_dir()), {}), 1);
}

TEST_F(DocStoreTest, FilesThatGiveTheSamplesAreMovedAsideBeforeTheFirstWrite) {
    for (const std::string original : {"", "[]", "not json", "[null, {\"title\": \"t\"}]"}) {
        write(docs_path(), original);
        DocStore store(docs_path());
        store.backup_stamp = [] { return 7; };
        const auto docs = store.load(std::nullopt);
        EXPECT_EQ(docs.size(), 6u);
        // Loading only renames: the window can name the file before anything is typed.
        ASSERT_TRUE(store.backup_path());
        EXPECT_EQ(*store.backup_path(), data_dir() / "docs.json.broken-7");
        EXPECT_EQ(read(*store.backup_path()), original);
        EXPECT_EQ(store.damage(), (StoreDamage{data_dir() / "docs.json.broken-7", {}, 0}));
        EXPECT_FALSE(std::filesystem::exists(docs_path()));
        // Until a save writes docs.json, every start names the copy again.
        DocStore again(docs_path());
        EXPECT_EQ(again.load(std::nullopt).size(), 6u);
        EXPECT_EQ(again.damage(), store.damage());
        ASSERT_TRUE(store.save(docs));
        EXPECT_EQ(read(*store.backup_path()), original);
        EXPECT_EQ(read(docs_path()), serialize_docs(docs));
        // Later saves replace only docs.json.
        ASSERT_TRUE(store.save({}));
        EXPECT_EQ(read(*store.backup_path()), original);
        std::filesystem::remove_all(data_dir());
    }
}

// Saves reuse the text of the documents that did not change; the file must be the same as a
// whole rewrite after every kind of change, with more buffers than one system call takes.
TEST_F(DocStoreTest, EverySaveWritesTheWholeArrayWhateverChanged) {
    std::vector<Doc> docs;
    for (int i = 0; i < 1500; ++i) {
        const std::string n = std::to_string(i);
        docs.push_back({"doc-" + n, "T" + n, "# T" + n + "\n\"quoted\"", 1, 2});
    }
    DocStore store(docs_path());
    const std::vector<std::function<void()>> changes = {
        [] {},
        [&] { docs[700].content.replace(docs[700].content->size(), 0, "typed"); },
        [&] {
            docs.insert(docs.begin(), Doc{"doc-new", "Untitled", "", 3, 3});
        },
        [&] { docs.erase(docs.begin() + 10); },
        [&] { docs[0].updated_at = 9; },
        [&] { docs.erase(docs.begin(), docs.begin() + 3); },
        [&] { docs.back().title = "Last"; },
        [&] { docs[5] = docs[6]; },
        [&] { docs.clear(); },
        [&] {
            docs.push_back({"a", "b", "c", 4, 5});
        },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        ASSERT_TRUE(store.save(docs));
        EXPECT_EQ(read(docs_path()), serialize_docs(docs)) << "after change " << i;
    }
}

// A prepared save holds what the documents were when it was prepared: it may be written on
// another thread while they change on, and the next save writes the change.
TEST_F(DocStoreTest, APreparedSaveIsWrittenElsewhereWhileTheDocumentsChangeOn) {
    std::vector<Doc> docs = {{"doc-1", "One", std::string(100'000, 'a'), 1, 2},
                             {"doc-2", "Two", "second", 3, 4}};
    DocStore store(docs_path());
    ASSERT_TRUE(store.save(docs));
    docs[0].content.replace(docs[0].content->size(), 0, "typed");
    const std::string expected = serialize_docs(docs);
    PreparedSave prepared = store.prepare_save(docs);
    std::thread writer([&] { prepared.write(); });
    docs[0].content.replace(docs[0].content->size(), 0, " more");
    docs.erase(docs.begin() + 1);
    writer.join();
    EXPECT_TRUE(prepared.written());
    EXPECT_TRUE(store.finish_save(std::move(prepared)));
    EXPECT_EQ(read(docs_path()), expected);
    EXPECT_EQ(store.writes(), 2u);
    EXPECT_EQ(store.last_write_size(), expected.size());
    ASSERT_TRUE(store.save(docs));
    EXPECT_EQ(read(docs_path()), serialize_docs(docs));

    // One prepared and never written leaves nothing out of the next save.
    docs[0].title = "Renamed";
    ASSERT_TRUE(store.finish_save(store.prepare_save(docs)) == false);
    ASSERT_TRUE(store.save(docs));
    EXPECT_EQ(read(docs_path()), serialize_docs(docs));
}

// Preparing a save copies no text: the save shares each document's text until it has serialised
// it, so that an edit meanwhile is made on a copy of its own, and the edits after it in place.
TEST_F(DocStoreTest, ASaveSharesTheTextsUntilItHasSerialisedThem) {
    std::vector<Doc> docs = {{"doc-1", "One", std::string(1 << 20, 'a'), 1, 2}};
    DocStore store(docs_path());
    const char* const shared = docs[0].content->data();
    PreparedSave prepared = store.prepare_save(docs);
    docs[0].content.replace(0, 1, "b");
    EXPECT_NE(docs[0].content->data(), shared) << "the save reads the text as it was";
    prepared.write();
    ASSERT_TRUE(store.finish_save(std::move(prepared)));
    EXPECT_EQ(parse_docs(read(docs_path()))->docs[0].content->front(), 'a');

    const char* const own = docs[0].content->data();
    prepared = store.prepare_save(docs);
    prepared.write();
    docs[0].content.replace(1, 1, "b");
    EXPECT_EQ(docs[0].content->data(), own) << "once serialised, the text is no longer held";
    ASSERT_TRUE(store.finish_save(std::move(prepared)));
    ASSERT_TRUE(store.save(docs));
    EXPECT_EQ(read(docs_path()), serialize_docs(docs));
}

// Saves one after another from a save thread, as the window does, and reports the number of
// each one done: documents[1] holds it as its time.
[[noreturn]] void keep_saving(const std::filesystem::path& path, const std::string& large,
                              int report) {
    DocStore store(path);
    std::vector<Doc> docs = {{"doc-1", "Large", large, 1, 1}, {"doc-2", "Count", "", 1, 0}};
    JobThread thread;
    for (std::uint32_t n = 1;; ++n) {
        docs[1].content = std::to_string(n);
        docs[1].updated_at = n;
        std::future<PreparedSave> written =
            thread.submit([save = store.prepare_save(docs)]() mutable {
                save.write();
                return std::move(save);
            });
        if (!store.finish_save(written.get())) ::_exit(1);
        if (::write(report, &n, sizeof n) != sizeof n) ::_exit(1);
    }
}

// A writer killed in the middle of a write, or at any other moment, leaves a whole file that
// holds at least the last save it finished; the next start clears what the cut write left.
TEST_F(DocStoreTest, AWriterKilledAtAnyMomentLeavesAWholeStore) {
    namespace fs = std::filesystem;
    const std::string large(4 << 20, 'x');
    const auto writing = [&] {
        std::error_code error;
        for (fs::directory_iterator it(data_dir(), error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().filename().string().starts_with("docs.json.tmp-")) return true;
        }
        return false;
    };
    // Killed while a temporary file is being written, then at moments of no choosing.
    for (const int delay_us : {-1, 0, 700, 2'300, 5'900}) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::close(report[0]);
            keep_saving(docs_path(), large, report[1]);
        }
        ::close(report[1]);
        struct Kill {
            pid_t pid;
            ~Kill() {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        };
        std::uint32_t done = 0;
        {
            const Kill kill{writer};
            ASSERT_EQ(::read(report[0], &done, sizeof done), ssize_t(sizeof done));
            if (delay_us < 0) {
                const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!writing() && std::chrono::steady_clock::now() < give_up) {
                    std::this_thread::yield();
                }
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
            }
        }
        for (std::uint32_t n = 0; ::read(report[0], &n, sizeof n) == ssize_t(sizeof n);) done = n;
        ::close(report[0]);

        const auto stored = parse_docs(read(docs_path()));
        ASSERT_TRUE(stored) << delay_us;
        ASSERT_EQ(stored->docs.size(), 2u);
        EXPECT_EQ(stored->docs[0].content, large);
        EXPECT_GE(stored->docs[1].updated_at, done) << delay_us;
        EXPECT_LE(stored->docs[1].updated_at, done + 1) << "one save at a time";
        DocStore next(docs_path());
        EXPECT_EQ(next.load(std::nullopt), stored->docs);
        EXPECT_EQ(std::distance(fs::directory_iterator(data_dir()), {}), 1) << delay_us;
    }
}

TEST_F(DocStoreTest, BackupNamesAreNeverReused) {
    write(docs_path(), "first broken");
    write(data_dir() / "docs.json.broken-7", "older backup");
    DocStore store(docs_path());
    store.backup_stamp = [] { return 7; };
    store.load(std::nullopt);
    ASSERT_TRUE(store.save({}));
    EXPECT_EQ(store.backup_path(), data_dir() / "docs.json.broken-7-2");
    EXPECT_EQ(read(data_dir() / "docs.json.broken-7"), "older backup");
    EXPECT_EQ(read(data_dir() / "docs.json.broken-7-2"), "first broken");
}

TEST_F(DocStoreTest, RepairedTextsLoadButTheOriginalIsKept) {
    const std::string original = "[[\"a\",\"b\",\"caf\xE9\",1,2]]";
    write(docs_path(), original);
    DocStore store(docs_path());
    const auto docs = store.load(std::nullopt);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].content, "caf\xEF\xBF\xBD");
    ASSERT_TRUE(store.save(docs));
    EXPECT_EQ(read(*store.backup_path()), original);
}

TEST_F(DocStoreTest, WhenTheBrokenFileCannotBeMovedNothingIsWrittenThisSession) {
    write(docs_path(), "{broken");
    write(data_dir() / "docs.json.broken-7", "");
    for (int i = 2; i <= 1000; ++i) write(data_dir() / fmt::format("docs.json.broken-7-{}", i), "");
    DocStore store(docs_path());
    store.backup_stamp = [] { return 7; };
    const auto docs = store.load(std::nullopt);
    EXPECT_FALSE(store.save(docs));
    EXPECT_EQ(store.guard(), DocStore::Guard::Blocked);
    EXPECT_FALSE(store.save(docs));
    EXPECT_EQ(read(docs_path()), "{broken");
}

TEST_F(DocStoreTest, UnreadablePathGivesSamplesAndFailedWritesReportFailure) {
    std::filesystem::create_directories(docs_path());  // a folder where the file should be
    DocStore store(docs_path());
    store.backup_stamp = [] { return 9; };
    EXPECT_EQ(store.load(std::nullopt).size(), 6u);
    EXPECT_TRUE(store.save({}));  // the folder is moved aside, then the file is written
    EXPECT_TRUE(std::filesystem::is_directory(data_dir() / "docs.json.broken-9"));

    DocStore nowhere(home_ / "file" / "docs.json");
    write(home_ / "file", "a file, not a folder");
    EXPECT_FALSE(nowhere.save({}));
}

// The recovery folders of a test: the first cannot be had (a file stands in its way), the
// second can.
std::vector<RecoveryFolder> recovery_folders(const std::filesystem::path& home) {
    return {{home / "blocked" / "state", false},
            {home / ".local" / "state" / "quillora-desk", false}};
}

TEST_F(DocStoreTest, ASaveThatCannotWriteKeepsTheDocumentsInARecoveryCopy) {
    namespace fs = std::filesystem;
    write(home_ / "blocked", "a file where a folder should be");
    const fs::path kept = home_ / ".local" / "state" / "quillora-desk";
    std::vector<Doc> docs = {{"doc-1", "One", "# One\n", 1, 2}};
    write(docs_path(), serialize_docs(docs));
    DocStore store(docs_path(), recovery_folders(home_));
    store.backup_stamp = [] { return 42; };
    ASSERT_EQ(store.load(std::nullopt), docs);
    EXPECT_TRUE(store.earlier_recoveries().empty());

    make_read_only(data_dir());
    docs[0].content.replace(docs[0].content->size(), 0, "typed");
    EXPECT_FALSE(store.save(docs));
    ASSERT_TRUE(store.save_failure());
    const SaveFailure first = *store.save_failure();
    EXPECT_EQ(first.folder, data_dir());
    EXPECT_EQ(first.reason, std::make_error_code(std::errc::permission_denied).message());
    EXPECT_EQ(first.recovery, kept / "docs.recovery-42.json");
    EXPECT_EQ(read(kept / "docs.recovery-42.json"), serialize_docs(docs));
    EXPECT_EQ(read(docs_path()), serialize_docs({{"doc-1", "One", "# One\n", 1, 2}}));

    // Later failures of the session rewrite the same copy, through a temporary file.
    docs[0].content.replace(docs[0].content->size(), 0, " more");
    EXPECT_FALSE(store.save(docs));
    EXPECT_EQ(store.save_failure(), first);
    EXPECT_EQ(read(kept / "docs.recovery-42.json"), serialize_docs(docs));
    EXPECT_EQ(std::distance(fs::directory_iterator(kept), {}), 1);

    // The next session is told of the copy, and its own copy never replaces it.
    DocStore next(docs_path(), recovery_folders(home_));
    next.backup_stamp = [] { return 42; };
    next.load(std::nullopt);
    EXPECT_EQ(next.earlier_recoveries(), std::vector<fs::path>{kept / "docs.recovery-42.json"});
    EXPECT_FALSE(next.save({}));
    EXPECT_EQ(next.save_failure()->recovery, kept / "docs.recovery-42-2.json");
    EXPECT_EQ(read(kept / "docs.recovery-42.json"), serialize_docs(docs));

    // With no folder to take a copy, the failure says so.
    DocStore nowhere(docs_path(), {recovery_folders(home_).front()});
    nowhere.load(std::nullopt);
    EXPECT_FALSE(nowhere.save({}));
    ASSERT_TRUE(nowhere.save_failure());
    EXPECT_FALSE(nowhere.save_failure()->recovery);

    // Once the file can be written, the session's copy is no longer needed; the earlier one stays.
    fs::permissions(data_dir(), fs::perms::owner_all);
    EXPECT_TRUE(next.save({}));
    EXPECT_FALSE(next.save_failure());
    EXPECT_FALSE(fs::exists(kept / "docs.recovery-42-2.json"));
    EXPECT_TRUE(fs::exists(kept / "docs.recovery-42.json"));
}

TEST_F(DocStoreTest, AStoreThatMayNotBeWrittenStillKeepsARecoveryCopy) {
    write(docs_path(), "{broken");
    write(data_dir() / "docs.json.broken-7", "");
    for (int i = 2; i <= 1000; ++i) write(data_dir() / fmt::format("docs.json.broken-7-{}", i), "");
    DocStore store(docs_path(), recovery_folders(home_));
    store.backup_stamp = [] { return 7; };
    const auto docs = store.load(std::nullopt);
    EXPECT_FALSE(store.save(docs));
    EXPECT_EQ(read(docs_path()), "{broken");
    ASSERT_TRUE(store.save_failure());
    EXPECT_EQ(store.save_failure()->reason, std::make_error_code(std::errc::file_exists).message());
    ASSERT_TRUE(store.save_failure()->recovery);
    EXPECT_EQ(read(*store.save_failure()->recovery), serialize_docs(docs));
}

// The temporary folder is shared: a name there that is not a folder of this user's own, closed to
// others, is passed over.
TEST_F(DocStoreTest, ASharedRecoveryFolderMustBeThisUsersOwn) {
    namespace fs = std::filesystem;
    const fs::path shared = home_ / "tmp" / "quillora-desk-test";
    fs::create_directories(home_ / "elsewhere");
    fs::create_directory_symlink(home_ / "elsewhere", shared);
    EXPECT_FALSE(own_folder(shared, true));
    fs::remove(shared);
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all);
    EXPECT_FALSE(own_folder(shared, true));
    fs::permissions(shared, fs::perms::owner_all);
    EXPECT_TRUE(own_folder(shared, true));
    EXPECT_TRUE(is_private_folder(shared));
    fs::remove(shared);
    EXPECT_TRUE(own_folder(shared, true));
    EXPECT_EQ(fs::status(shared).permissions(), fs::perms::owner_all);

    const auto folders = DocStore::recovery_folders_for("relative/state", "/h");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], (RecoveryFolder{"/h/.local/state/quillora-desk", false}));
    EXPECT_EQ(folders[1].path, home_ / "tmp" / fmt::format("quillora-desk-{}", ::getuid()));
    EXPECT_TRUE(folders[1].shared);
    EXPECT_EQ(DocStore::recovery_folders_for("/s", std::nullopt).front().path, "/s/quillora-desk");
}

// A store kept elsewhere and linked into the data folder, by an absolute or a relative link.
TEST_F(DocStoreTest, SavesWriteThroughSymbolicLinks) {
    namespace fs = std::filesystem;
    const fs::path elsewhere = home_ / "synced" / "docs.json";
    const std::vector<Doc> before = {{"doc-1", "Kept", "# Kept\n", 1, 2}};
    for (const fs::path& link_text : {elsewhere, fs::path("../synced/docs.json")}) {
        write(elsewhere, serialize_docs(before));
        fs::create_directories(data_dir());
        fs::create_symlink(link_text, docs_path());
        DocStore store(docs_path());
        ASSERT_EQ(store.load(std::nullopt), before);
        std::vector<Doc> edited = before;
        edited[0].content = "# Kept\n\nedited";
        ASSERT_TRUE(store.save(edited));
        EXPECT_TRUE(fs::is_symlink(docs_path())) << link_text;
        EXPECT_EQ(fs::read_symlink(docs_path()), link_text);
        EXPECT_EQ(read(elsewhere), serialize_docs(edited));
        // No temporary file is left beside the link or the target.
        EXPECT_EQ(std::distance(fs::directory_iterator(data_dir()), {}), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.parent_path()), {}), 1);
        fs::remove_all(data_dir());
        fs::remove_all(elsewhere.parent_path());
    }

    // A link to a file that does not exist yet: the first save creates the target.
    fs::create_directories(elsewhere.parent_path());
    fs::create_directories(data_dir());
    fs::create_symlink(elsewhere, docs_path());
    DocStore fresh(docs_path());
    EXPECT_EQ(fresh.load(std::nullopt).size(), 6u);
    EXPECT_FALSE(fresh.backup_path()) << "nothing was there to move aside";
    ASSERT_TRUE(fresh.save(before));
    EXPECT_TRUE(fs::is_symlink(docs_path()));
    EXPECT_EQ(read(elsewhere), serialize_docs(before));

    // A loop of links is moved aside like any link that leads to nothing readable, and the
    // next save writes a file in its place.
    fs::remove(docs_path());
    fs::create_symlink("docs.json", docs_path());
    DocStore loop(docs_path());
    loop.backup_stamp = [] { return 5; };
    EXPECT_EQ(loop.load(std::nullopt).size(), 6u);
    EXPECT_TRUE(fs::is_symlink(data_dir() / "docs.json.broken-5"));
    EXPECT_TRUE(loop.save(before));
    EXPECT_EQ(fs::symlink_status(docs_path()).type(), fs::file_type::regular);
}

TEST_F(DocStoreTest, SettingsAreWrittenThroughASymbolicLink) {
    namespace fs = std::filesystem;
    const fs::path elsewhere = home_ / "dotfiles" / "settings.json";
    write(elsewhere, "{}");
    fs::create_directories(data_dir());
    fs::create_symlink(elsewhere, data_dir() / "settings.json");
    ASSERT_TRUE(write_settings(data_dir() / "settings.json", Settings{true, 2}));
    EXPECT_TRUE(fs::is_symlink(data_dir() / "settings.json"));
    EXPECT_EQ(read(elsewhere), R"({"dark":true,"locale":"ja"})");
}

// The process id of a process that has ended.
pid_t ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(DocStoreTest, LoadingRemovesTheTemporaryFilesOfEndedWritersOnly) {
    namespace fs = std::filesystem;
    const pid_t ended = ended_process();
    const auto temp = [&](std::string_view file, long pid, int n) {
        return data_dir() / fmt::format("{}.tmp-{}-{}", file, pid, n);
    };
    const std::vector<Doc> stored = {{"doc-1", "A", "# A", 1, 1}};
    write(docs_path(), serialize_docs(stored));
    const fs::path stale = temp("docs.json", ended, 3);
    const fs::path stale_settings = temp("settings.json", ended, 0);
    const fs::path own = temp("docs.json", ::getpid(), 9);  // a predecessor with this process's id
    const fs::path running = temp("docs.json", ::getppid(), 2);
    const fs::path unlike = data_dir() / fmt::format("docs.json.tmp-{}-x", ended);
    const fs::path other_file = temp("notes.json", ended, 1);
    const fs::path folder = temp("docs.json", ended, 4);
    for (const fs::path& p : {stale, stale_settings, own, running, unlike, other_file})
        write(p, "[{\"id\":");
    fs::create_directories(folder);

    DocStore store(docs_path());
    EXPECT_EQ(store.load(std::nullopt), stored);
    (void)read_settings(home_.string(), false);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(stale_settings));
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(fs::exists(running)) << "a running writer's file is never touched";
    EXPECT_TRUE(fs::exists(unlike));
    EXPECT_TRUE(fs::exists(other_file));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(read(docs_path()), serialize_docs(stored));
}

TEST_F(DocStoreTest, PathWithoutHomeIsRelative) {
    EXPECT_EQ(DocStore::path_for_home(std::nullopt), "docs.json");
    EXPECT_EQ(DocStore::path_for_home(""), ".quillora-desk/docs.json");
}

TEST_F(DocStoreTest, FixtureReplacesTheWelcomeTextOnlyInsideFixtures) {
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(home_);
    write(home_ / "fixtures" / "one.md", "# Fixture\n");
    write(home_ / "fixtures" / "latin1.md", "caf\xE9");
    write(home_ / "secret.txt", "outside");
    EXPECT_EQ(first_sample_content(std::string("one.md")), "# Fixture\n");
    EXPECT_EQ(first_sample_content(std::nullopt), WELCOME_TEXT);
    // Looked for in the working folder, then beside the program.
    const std::vector<std::filesystem::path> paths = fixture_paths("missing.md");
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], "fixtures/missing.md");
    EXPECT_EQ(paths[1], std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fixtures" /
                            "missing.md");
    // One that cannot be read leaves the welcome text and says which paths were tried.
    const std::pair<std::string, std::string> unread[] = {
        {"missing.md", "fixture missing.md not read: tried fixtures/missing.md (cannot be read), " +
                           paths[1].string() + " (cannot be read); the welcome text stays\n"},
        {"latin1.md", "fixture latin1.md not read: tried fixtures/latin1.md (not UTF-8), " +
                          (paths[1].parent_path() / "latin1.md").string() +
                          " (cannot be read); the welcome text stays\n"},
        {"../secret.txt",
         "fixture ../secret.txt: not a file name inside fixtures/, the welcome text stays\n"},
        {(home_ / "secret.txt").string(),
         "fixture " + (home_ / "secret.txt").string() +
             ": not a file name inside fixtures/, the welcome text stays\n"},
    };
    for (const auto& [name, line] : unread) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(first_sample_content(name), WELCOME_TEXT) << name;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
    }
    std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace quillora_desk::docs
