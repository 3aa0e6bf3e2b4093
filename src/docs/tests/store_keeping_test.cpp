// What the store keeps of the user's: files closed to others, every document a damaged file
// still holds, a linked file left as it is, the text of each unchanged document as loading read
// it, and the documents an earlier session could not save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "src/docs/doc_store.hpp"
#include "src/docs/docs_json.hpp"
#include "src/docs/docs_reading.hpp"
#include "src/docs/settings.hpp"
#include "src/docs/tests/temp_home.hpp"

namespace quillora_desk::docs {
namespace {

namespace fs = std::filesystem;

class StoreKeepingTest : public testing::TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        // The mask most systems start with, under which files were made readable by all.
        old_mask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(old_mask_);
        TempHome::TearDown();
    }
    static unsigned mode_of(const fs::path& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
    }
    mode_t old_mask_ = 0;
};

TEST_F(StoreKeepingTest, TheStoreIsClosedToOthersAndAFileKeepsTheModeItWasGiven) {
    DocStore store(docs_path());
    const std::vector<Doc> docs = store.load(std::nullopt);
    ASSERT_TRUE(store.save(docs));
    EXPECT_EQ(mode_of(data_dir()), 0700u);
    EXPECT_EQ(mode_of(docs_path()), 0600u);
    ASSERT_TRUE(write_settings(settings_path_beside(docs_path()), Settings{true, 1}));
    EXPECT_EQ(mode_of(data_dir() / "settings.json"), 0600u);

    // Whatever mode the user gives a file stays through the saves after it.
    for (const unsigned mode : {0600u, 0640u, 0644u}) {
        fs::permissions(docs_path(), static_cast<fs::perms>(mode));
        fs::permissions(data_dir() / "settings.json", static_cast<fs::perms>(mode));
        DocStore next(docs_path());
        ASSERT_TRUE(next.save(next.load(std::nullopt)));
        ASSERT_TRUE(write_settings(settings_path_beside(docs_path()), Settings{false, 2}));
        EXPECT_EQ(mode_of(docs_path()), mode);
        EXPECT_EQ(mode_of(data_dir() / "settings.json"), mode);
    }
    // A folder that was there keeps its mode too; its missing folders are made closed.
    const fs::path deeper = home_ / "shared" / "notes" / "docs.json";
    fs::create_directories(home_ / "shared");
    fs::permissions(home_ / "shared", static_cast<fs::perms>(0755));
    ASSERT_TRUE(DocStore(deeper).save({}));
    EXPECT_EQ(mode_of(home_ / "shared"), 0755u);
    EXPECT_EQ(mode_of(home_ / "shared" / "notes"), 0700u);
    EXPECT_EQ(mode_of(deeper), 0600u);
}

// A file damaged by hand or cut short by a crash: the documents before and after the damage are
// shown, the original is kept as it was, and each start reads that copy again until a save has
// written docs.json.
TEST_F(StoreKeepingTest, ADamagedStoreShowsWhatCanBeReadAndKeepsTheOriginal) {
    const std::vector<Doc> docs = {{"doc-1", "One", "# One\n", 1, 2},
                                   {"doc-2", "Two", "# Two\n", 3, 4},
                                   {"doc-3", "Three", "# Three\n", 5, 6}};
    std::string damaged = serialize_docs(docs);
    damaged.replace(damaged.find("\"updated_at\": 4"), 15, "\"updated_at\": 4.4");
    damaged.replace(damaged.find("\"created_at\": 5,"), 16, "");
    damaged.resize(damaged.size() - 2);  // cut before the closing bracket
    write(docs_path(), damaged);

    for (int start = 0; start < 2; ++start) {
        DocStore store(docs_path());
        store.backup_stamp = [] { return 7; };
        ASSERT_EQ(store.load(std::nullopt),
                  (std::vector<Doc>{docs[0], docs[1], {"doc-3", "Three", "# Three\n", 6, 6}}))
            << start;
        EXPECT_EQ(store.damage(), (StoreDamage{data_dir() / "docs.json.broken-7", {}, 3}));
        EXPECT_EQ(read(data_dir() / "docs.json.broken-7"), damaged);
        EXPECT_FALSE(fs::exists(docs_path()));
    }
    DocStore store(docs_path());
    std::vector<Doc> loaded = store.load(std::nullopt);
    loaded[0].content.replace(0, 0, "typed ");
    ASSERT_TRUE(store.save(loaded));
    EXPECT_EQ(read(docs_path()), serialize_docs(loaded));
    DocStore after(docs_path());
    EXPECT_EQ(after.load(std::nullopt), loaded);
    EXPECT_FALSE(after.damage()) << "docs.json is newer than the copy";
    EXPECT_EQ(read(data_dir() / "docs.json.broken-7"), damaged);
}

TEST_F(StoreKeepingTest, ALinkToATextFileIsMovedAsideAndTheFileLeftAsItWas) {
    const fs::path notes = home_ / "notes.txt";
    const std::string text = "My notes, not a store.\n";
    write(notes, text);
    fs::permissions(notes, static_cast<fs::perms>(0640));
    const fs::file_time_type changed = fs::last_write_time(notes);
    fs::create_directories(data_dir());
    fs::create_symlink("../notes.txt", docs_path());

    DocStore store(docs_path());
    store.backup_stamp = [] { return 5; };
    const std::vector<Doc> docs = store.load(std::nullopt);
    EXPECT_EQ(docs.size(), 6u);
    const fs::path moved = data_dir() / "docs.json.broken-5";
    EXPECT_EQ(store.damage(), (StoreDamage{moved, notes, 0}));
    EXPECT_TRUE(fs::is_symlink(moved));
    EXPECT_EQ(fs::read_symlink(moved), "../notes.txt");
    ASSERT_TRUE(store.save(docs));
    EXPECT_EQ(fs::symlink_status(docs_path()).type(), fs::file_type::regular);
    EXPECT_EQ(read(docs_path()), serialize_docs(docs));
    EXPECT_EQ(read(notes), text);
    EXPECT_EQ(mode_of(notes), 0640u);
    EXPECT_EQ(fs::last_write_time(notes), changed);
    EXPECT_EQ(std::distance(fs::directory_iterator(home_), {}), 3) << "the store, tmp, notes.txt";

    // A link to a damaged store: what can be read is shown, and the linked file stays.
    std::string cut =
        serialize_docs({{"doc-1", "One", "# One\n", 1, 2}, {"doc-2", "Two", "# Two\n", 3, 4}});
    cut.resize(cut.size() - 30);
    write(notes, cut);
    fs::remove(docs_path());
    fs::create_symlink(notes, docs_path());
    DocStore linked(docs_path());
    linked.backup_stamp = [] { return 6; };
    EXPECT_EQ(linked.load(std::nullopt).size(), 1u);
    EXPECT_EQ(linked.damage(), (StoreDamage{data_dir() / "docs.json.broken-6", notes, 1}));
    ASSERT_TRUE(linked.save({}));
    EXPECT_EQ(read(notes), cut);
}

// Loading keeps the text of each document as the file holds it, so that the first save after a
// start serialises only what changed, not the whole store again.
TEST_F(StoreKeepingTest, TheFirstSaveAfterLoadingSerialisesOnlyWhatChanged) {
    std::vector<Doc> docs;
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        docs.push_back({"doc-" + n, "T" + n, "# T" + n + "\n\"quoted\" caf\xC3\xA9", 1, 2});
    }
    write(docs_path(), serialize_docs(docs));
    DocStore store(docs_path());
    std::vector<Doc> loaded = store.load(std::nullopt);
    ASSERT_EQ(loaded, docs);
    loaded[20].content.replace(0, 0, "typed ");
    loaded[20].updated_at = 3;
    ASSERT_TRUE(store.save(loaded));
    EXPECT_EQ(store.last_serialized(), 1u);
    EXPECT_EQ(read(docs_path()), serialize_docs(loaded));
    ASSERT_TRUE(store.save(loaded));
    EXPECT_EQ(store.last_serialized(), 0u);

    // An entry the writer would write otherwise (here with a member it does not know) is written
    // anew at the first save, in the writer's form; the others as they stood.
    std::string foreign = serialize_docs(docs);
    foreign.replace(foreign.find("\"updated_at\": 2\n  }"), 19,
                    "\"updated_at\": 2,\n    \"x\": 1\n  }");
    write(docs_path(), foreign);
    DocStore again(docs_path());
    const std::vector<Doc> reloaded = again.load(std::nullopt);
    ASSERT_EQ(reloaded, docs);
    ASSERT_TRUE(again.save(reloaded));
    EXPECT_EQ(again.last_serialized(), 1u);
    EXPECT_EQ(read(docs_path()), serialize_docs(docs));
}

// The one recovery folder of a test.
std::vector<RecoveryFolder> state_folder_of(const fs::path& home) {
    return {{home / ".local" / "state" / "quillora-desk", false}};
}

TEST_F(StoreKeepingTest, ANewerRecoveryCopyIsMergedAndRemovedOnceSaved) {
    const fs::path folder = home_ / ".local" / "state" / "quillora-desk";
    const fs::path copy = folder / "docs.recovery-42.json";
    const std::vector<Doc> stored = {{"doc-1", "One", "# One\n", 1, 10},
                                     {"doc-2", "Two", "# Two\n", 1, 10},
                                     {"doc-3", "Three", "# Three\n", 1, 10}};
    // The session that could not save edited one document, deleted one and made a new one.
    const std::vector<Doc> kept = {{"doc-9", "New", "# New\n", 20, 20},
                                   {"doc-1", "One", "# One\nedited", 1, 15},
                                   {"doc-3", "Three", "# Three (older)\n", 1, 5}};
    write(docs_path(), serialize_docs(stored));
    write(copy, serialize_docs(kept));
    fs::last_write_time(copy, fs::last_write_time(docs_path()) + std::chrono::seconds(5));

    // While the store cannot be written, the copy is only named.
    make_read_only(data_dir());
    DocStore blocked(docs_path(), state_folder_of(home_));
    EXPECT_EQ(blocked.load(std::nullopt), stored);
    EXPECT_EQ(blocked.earlier_recoveries(), std::vector<fs::path>{copy});
    EXPECT_TRUE(blocked.merged_recoveries().empty());
    fs::permissions(data_dir(), fs::perms::owner_all);

    DocStore store(docs_path(), state_folder_of(home_));
    const std::vector<Doc> merged = store.load(std::nullopt);
    EXPECT_EQ(merged, (std::vector<Doc>{kept[0], kept[1], stored[1], stored[2]}));
    EXPECT_EQ(store.merged_recoveries(), std::vector<fs::path>{copy});
    EXPECT_TRUE(store.earlier_recoveries().empty());
    EXPECT_TRUE(fs::exists(copy)) << "kept until the merged documents are saved";

    make_read_only(data_dir());
    EXPECT_FALSE(store.save(merged));
    EXPECT_TRUE(fs::exists(copy));
    fs::permissions(data_dir(), fs::perms::owner_all);
    ASSERT_TRUE(store.save(merged));
    EXPECT_EQ(read(docs_path()), serialize_docs(merged));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(store.merged_recoveries().empty());

    // A copy older than docs.json is named, not merged.
    write(copy, serialize_docs(kept));
    fs::last_write_time(copy, fs::last_write_time(docs_path()) - std::chrono::seconds(5));
    DocStore later(docs_path(), state_folder_of(home_));
    EXPECT_EQ(later.load(std::nullopt), merged);
    EXPECT_EQ(later.earlier_recoveries(), std::vector<fs::path>{copy});
}

}  // namespace
}  // namespace quillora_desk::docs
