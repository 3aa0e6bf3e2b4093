/*
 * Tests AppState and its Workspace end to end in a UI test harness over a temporary home
 * directory. They check the documents, the sync status, the store's write count and the text of
 * docs.json on disk. open builds a fresh harness with a light theme, locale 0 and an optional
 * BenchState, then opens the state in a 1280 by 800 window. Changes go in through with_state, type
 * and type_before_frame. Time moves only when a test advances the harness clock, which fires the
 * save, sync and countdown timers, and several tests drop the state and the harness to check what
 * closing writes.
 */
#include "src/app/app_state.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "src/app/tests/page_test_support.hpp"
#include "src/base/bench_state.hpp"
#include "src/docs/docs_json.hpp"
#include "src/docs/docs_reading.hpp"
#include "src/docs/samples.hpp"
#include "src/docs/tests/temp_home.hpp"
#include "src/i18n/i18n.hpp"
#include "src/resources/assets.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/testing/harness.hpp"

namespace quillora_desk::app {
namespace {

using docs::Doc;
using docs::parse_docs;
using docs::sample_docs;
using docs::serialize_docs;
using docs::WELCOME_TEXT;
using editor_view::EditorEvent;
using editor_view::EditorView;
using i18n::LocaleGlobal;
using resources::Assets;
using theme::Theme;
using theme::ThemeGlobal;

using namespace std::chrono_literals;

class AppStateTest : public testing::TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        // Environment switches live for the whole test process, so each test clears those that
        // change start-up, such as QUILLORA_SHOTS set by the screenshot test and QUILLORA_BENCH_AT
        // set by type_into_lines.
        for (const char* name : {"QUILLORA_FIXTURE", "QUILLORA_SHOTS", "QUILLORA_BENCH",
                                 "QUILLORA_BENCH_NOPREVIEW", "QUILLORA_BENCH_AT"}) {
            ::unsetenv(name);
        }
    }

    void TearDown() override {
        harness_.reset();  // the state may write on its way out: before HOME is removed
        TempHome::TearDown();
    }

    // The globals are set before the window opens so that they are in place when AppState is
    // constructed; a second call replaces the earlier harness.
    ui::Entity<AppState> open(std::optional<BenchKind> bench = std::nullopt) {
        harness_ = std::make_unique<ui::testing::Harness>(std::make_shared<Assets>());
        harness_->app().set_global(ThemeGlobal{Theme::light()});
        harness_->app().set_global(LocaleGlobal{0});
        if (bench) harness_->app().set_global(BenchState(*bench));
        return harness_->open<AppState>(
            {1280, 800}, [](ui::Context<AppState>& cx) { return AppState(cx, false, 0); });
    }

    ui::App& app() { return harness_->app(); }

    // A typing run over 400 short lines, its caret put at `at` of the text by QUILLORA_BENCH_AT,
    // some `steps` steps in; the lines it types into.
    std::string type_into_lines(const char* at, int steps, ui::Entity<AppState>& state) {
        ::setenv("QUILLORA_BENCH_AT", at, 1);
        // SetUp has cleared QUILLORA_BENCH_AT, so the value set just above reaches only this open.
        state = open(BenchKind::Typing);
        std::string lines;
        for (int i = 0; i < 400; ++i) lines += "Line " + std::to_string(1000 + i) + "\n";
        with_state(state, [&](AppState& s, ui::Context<AppState>& cx) {
            s.shared.workspace.editor.update(
                cx, [&](EditorView& view, ui::Context<EditorView>&) { view.set_text(lines); });
            cx.notify();
        });
        harness_->advance(600ms);
        // Each step moves the clock 8 ms and then runs until parked, so the benchmark's work due
        // in that slice, with its frame, is done before the next step.
        for (int i = 0; i < steps; ++i) {
            harness_->advance(8ms);
            harness_->run_until_parked();
        }
        return lines;
    }

    template <class F>
    void with_state(const ui::Entity<AppState>& state, F&& f) {
        // Running until parked after the update lets the frame, the notifications and any task the
        // change started settle before the test looks; type_before_frame leaves that out.
        state.update(app(), [&](AppState& s, ui::Context<AppState>& cx) { f(s, cx); });
        harness_->run_until_parked();
    }

    // Types `text` at the caret the way the editor does: a snapshot, then the replacement.
    void type(const ui::Entity<AppState>& state, std::string_view text) {
        with_state(state, [&](AppState& s, ui::Context<AppState>& cx) {
            s.shared.workspace.editor.update(
                cx,
                [&](EditorView& view, ui::Context<EditorView>& ecx) { view.insert(text, ecx); });
        });
    }

    // A keystroke's change without the frame after it: the handler has run, nothing painted.
    void type_before_frame(const ui::Entity<AppState>& state, std::string_view text) {
        // No run_until_parked here: the test looks at the state after the keystroke's handler and
        // before its frame, to see that the write started without waiting for a paint.
        state.update(app(), [&](AppState& s, ui::Context<AppState>& cx) {
            s.shared.workspace.editor.update(
                cx,
                [&](EditorView& view, ui::Context<EditorView>& ecx) { view.insert(text, ecx); });
        });
    }

    // The reference points into the harness's app, so it is read only while harness_ lives; tests
    // that reset harness_ read the file instead.
    const AppState& state_of(const ui::Entity<AppState>& state) { return state.read(app()); }
    const Workspace& workspace_of(const ui::Entity<AppState>& state) {
        return state_of(state).shared.workspace;
    }

    // Waits until every change so far is in the file, as closing the window does.
    void finish_writes(const ui::Entity<AppState>& state) {
        with_state(state,
                   [](AppState& s, ui::Context<AppState>&) { s.shared.workspace.finish_writes(); });
    }
    void await_write(const ui::Entity<AppState>& state) {
        testing::await_write(*harness_, state_of(state));
    }

    std::unique_ptr<ui::testing::Harness> harness_;
};

// Opening on an empty home shows the six samples with the first active and the sample e-mail
// filled in, its cursor at the end; docs.json stays absent because nothing has changed yet.
TEST_F(AppStateTest, StartsOnTheSamplesAndWritesNothingUntilAChange) {
    auto state = open();
    const AppState& s = state_of(state);
    const Workspace& w = s.shared.workspace;
    EXPECT_EQ(w.docs, sample_docs(std::string(WELCOME_TEXT)));
    EXPECT_EQ(w.active, 0u);
    EXPECT_EQ(w.recent,
              (std::vector<std::string>{"doc-1", "doc-2", "doc-3", "doc-4", "doc-5", "doc-6"}));
    EXPECT_EQ(w.editor.read(app()).text(), WELCOME_TEXT);
    EXPECT_EQ(s.auth.email.text, SAMPLE_ACCOUNT_EMAIL);
    EXPECT_EQ(s.auth.email.cursor, SAMPLE_ACCOUNT_EMAIL.size());
    EXPECT_EQ(w.sync, SyncStatus::Synced);
    EXPECT_FALSE(std::filesystem::exists(docs_path()));
}

TEST_F(AppStateTest, ScreenshotModeStartsWithAnEmptyEmailField) {
    ::setenv("QUILLORA_SHOTS", "", 1);
    auto state = open();
    EXPECT_EQ(state_of(state).auth.email.text, "");
    EXPECT_EQ(state_of(state).auth.email.cursor, 0u);
}

TEST_F(AppStateTest, AChangeStoresTitlesAndTextSavesAndSyncsAfter900ms) {
    auto state = open();
    with_state(state, [&](AppState& s, ui::Context<AppState>& cx) {
        // The snapshot comes before the replacement, as for a keystroke; replacing the first line
        // with "## Two words" gives the title "Two words", the heading marks dropped.
        s.shared.workspace.editor.update(cx, [](EditorView& view, ui::Context<EditorView>& ecx) {
            view.snapshot();
            view.replace_range(0, view.text().find('\n'), "## Two words", ecx);
        });
    });
    const Doc& doc = workspace_of(state).docs[0];
    EXPECT_EQ(doc.title, "Two words");
    EXPECT_TRUE(doc.content->starts_with("## Two words\n\nA minimal"));
    EXPECT_GT(doc.updated_at, doc.created_at);
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Syncing);
    finish_writes(state);
    EXPECT_EQ(read(docs_path()), serialize_docs(workspace_of(state).docs));

    harness_->advance(500ms);
    type(state, "x");  // a second change 500 ms later starts a second timer
    // The first change was at 0 ms and this one at 500: 399 more brings the clock to 899, still
    // Syncing; one more is 900 ms after the first change and shows Synced though the second is
    // only 400 ms old, and the 600 ms after that pass the second timer's 1400 ms mark without
    // going back.
    harness_->advance(399ms);
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Syncing);
    harness_->advance(1ms);
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Synced) << "900 ms after the first change";
    harness_->advance(600ms);
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Synced);
}

TEST_F(AppStateTest, AFailedSaveShowsTheErrorUntilTheNextSuccess) {
    // A plain file where the data folder belongs makes the save fail.
    write(data_dir(), "a file where the folder should be");
    auto state = open();
    type_before_frame(state, "a");
    EXPECT_TRUE(workspace_of(state).write_running());
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Syncing) << "the write runs on its own thread";
    const int frames = harness_->frames_drawn();
    harness_->run_until_parked();
    await_write(state);
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Error);
    EXPECT_EQ(harness_->frames_drawn(), frames + 2) << "the change's frame, then the error's";
    harness_->advance(1000ms);
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Error) << "the timer never reports success";

    // Removing that file lets the next save succeed; "b" goes in after "a", so the saved text
    // begins with "ab", and the 900 ms timer then reports Synced.
    std::filesystem::remove(data_dir());
    type(state, "b");
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Syncing);
    harness_->advance(900ms);
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Synced);
    finish_writes(state);
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Synced);
    EXPECT_EQ(parse_docs(read(docs_path()))->docs[0].content->substr(0, 2), "ab");
}

// A change is handed to the save thread at once, before its frame is painted, so that the thread
// is done with the text before the next keystroke edits it. Switching documents writes too, and
// closing waits for the write that runs.
TEST_F(AppStateTest, AChangeGoesToTheSaveThreadAtOnce) {
    auto state = open();
    type_before_frame(state, "a");
    const Workspace& s = workspace_of(state);
    // The caret starts at the beginning of the welcome text, so "a" lands before its "# Quillora"
    // heading; the first line then no longer starts with a hash and is taken whole as the title.
    EXPECT_TRUE(s.docs[0].content->starts_with("a# Quillora")) << "the document changes at once";
    EXPECT_EQ(s.docs[0].title, "a# Quillora");
    EXPECT_EQ(s.sync, SyncStatus::Syncing);
    EXPECT_TRUE(s.write_running());
    // Nothing is pending because the change went to the thread at once rather than waiting.
    EXPECT_FALSE(s.save_pending());
    finish_writes(state);
    EXPECT_EQ(s.store.writes(), 1u);
    EXPECT_EQ(read(docs_path()), serialize_docs(s.docs));

    with_state(state, [&](AppState& st, ui::Context<AppState>& cx) {
        // Switching to document 1 starts a second write without any typing, so the store counts
        // two.
        st.shared.workspace.set_active(1, harness_->window(), cx);
    });
    EXPECT_TRUE(s.write_running());
    finish_writes(state);
    EXPECT_EQ(s.store.writes(), 2u);
    EXPECT_EQ(read(docs_path()), serialize_docs(s.docs));

    type_before_frame(state, "d");
    const std::string typed = s.editor.read(app()).text();
    // The typed text must differ from the sample, so that a match after closing shows the write
    // that was running rather than the one the switch made.
    ASSERT_NE(typed, sample_docs("")[1].content);
    ASSERT_TRUE(s.write_running());
    // Dropping the entity and then the harness closes the window; the file read afterwards shows
    // that closing waited for the running write.
    state = {};
    harness_.reset();
    EXPECT_EQ(parse_docs(read(docs_path()))->docs[1].content, typed);
}

// While a write runs, the changes wait for it, however many; the next write takes the last
// state. Closing waits for the running write and writes what waits.
TEST_F(AppStateTest, ABurstOfChangesDuringAWriteCostsOneMoreWriteOfTheLastState) {
    auto state = open();
    const Workspace& s = workspace_of(state);
    type(state, "a");
    ASSERT_TRUE(s.write_running());
    // The state learns that a write has ended only when it looks, WRITE_POLL later: until then
    // every keystroke, each with its frame, finds the write still running.
    for (int i = 0; i < 20; ++i) type(state, "b");
    EXPECT_TRUE(s.write_running());
    EXPECT_TRUE(s.save_pending());
    // Its end hands the waiting changes over at once; the poll then waits for their write.
    await_write(state);
    // The first "a" makes one write, and the twenty "b"s wait and go in one write of the last
    // state, so twenty-one changes cost two.
    EXPECT_EQ(s.store.writes(), 2u) << "twenty-one changes, two writes";
    EXPECT_FALSE(s.save_pending());
    EXPECT_EQ(read(docs_path()), serialize_docs(s.docs));
    EXPECT_TRUE(s.docs[0].content->starts_with("a" + std::string(20, 'b') + "# Quillora"));

    // Here "c" starts a write and "d" waits behind it; dropping the state has to finish the one
    // and write the other, so the file ends with both.
    type(state, "c");
    ASSERT_TRUE(s.write_running());
    type_before_frame(state, "d");
    state = {};
    harness_.reset();
    EXPECT_TRUE(parse_docs(read(docs_path()))
                    ->docs[0]
                    .content->starts_with("a" + std::string(20, 'b') + "cd# Quillora"));
}

TEST_F(AppStateTest, ALargeStoreRestsBetweenWritesAndLosesNoChange) {
    EXPECT_EQ(Workspace::rest_after_write(1 << 20), 0ms);
    EXPECT_EQ(Workspace::rest_after_write(20 << 20), 312ms);
    std::vector<Doc> large = sample_docs(std::string(WELCOME_TEXT));
    // A 3 MiB text in the second document makes the rest longer than 10 ms, enough to tell a rest
    // from none.
    large[1].content = std::string(3 << 20, 'x');
    write(docs_path(), serialize_docs(large));
    auto state = open();
    const Workspace& s = workspace_of(state);
    const auto rest = Workspace::rest_after_write(serialize_docs(large).size());
    ASSERT_GT(rest, 10ms);

    // After the first write a rest begins: "b" and "c" inside it start no write, and advancing the
    // clock by the whole rest writes both at once, the second of two writes.
    type(state, "a");
    await_write(state);
    EXPECT_EQ(s.store.writes(), 1u);
    type(state, "b");
    type(state, "c");
    EXPECT_FALSE(s.write_running()) << "the changes during the rest wait for it to end";
    harness_->advance(rest);
    await_write(state);
    EXPECT_EQ(s.store.writes(), 2u);
    EXPECT_TRUE(parse_docs(read(docs_path()))->docs[0].content->starts_with("abc# Quillora"));
    harness_->advance(rest);
    EXPECT_EQ(s.store.writes(), 2u) << "no change, no write";

    // A change in a rest is written when the state goes.
    type(state, "d");
    await_write(state);
    type(state, "e");
    EXPECT_FALSE(s.write_running());
    state = {};
    harness_.reset();
    EXPECT_TRUE(parse_docs(read(docs_path()))->docs[0].content->starts_with("abcde# Quillora"));
}

// Keys that come faster than a pause keep the rest; a pause ends it, so that the last key is on
// disk soon after it, however large the store.
TEST_F(AppStateTest, APauseInTypingEndsTheRest) {
    std::vector<Doc> large = sample_docs(std::string(WELCOME_TEXT));
    // Thirty MiB gives a rest longer than two pauses plus 100 ms, so a write at the pause cannot
    // be the rest's end.
    large[1].content = std::string(30 << 20, 'x');
    write(docs_path(), serialize_docs(large));
    auto state = open();
    const Workspace& s = workspace_of(state);
    const auto rest = Workspace::rest_after_write(serialize_docs(large).size());
    ASSERT_GT(rest, 2 * Workspace::TYPING_PAUSE + 100ms);

    type(state, "a");
    await_write(state);
    // With P as TYPING_PAUSE, keys come at 0, P/2 and P and the clock ends at 3P/2. No gap reaches
    // P, so nothing is written yet. The next half pause puts the clock at 2P, a full pause after
    // the last key, and the write starts long before the rest ends.
    for (int i = 0; i < 3; ++i) {
        type(state, "b");
        harness_->advance(Workspace::TYPING_PAUSE / 2);
    }
    EXPECT_FALSE(s.write_running()) << "keys closer than a pause wait for the rest";
    harness_->advance(Workspace::TYPING_PAUSE / 2);
    EXPECT_TRUE(s.write_running()) << "written at the pause, before the rest's end";
    await_write(state);
    EXPECT_EQ(s.store.writes(), 2u);
    EXPECT_TRUE(parse_docs(read(docs_path()))->docs[0].content->starts_with("abbb# Quillora"));
    harness_->advance(rest);
    EXPECT_EQ(s.store.writes(), 2u) << "the first rest's end writes nothing more";
}

TEST_F(AppStateTest, ABrokenFileIsKeptAndItsBackupHoldsTheOriginal) {
    // Truncated JSON: the state starts on the six samples, and the first change's save keeps the
    // broken text, byte for byte, in the backup file.
    write(docs_path(), "[{\"id\": truncated");
    auto state = open();
    EXPECT_EQ(workspace_of(state).docs.size(), 6u);
    type(state, "a");
    ASSERT_TRUE(workspace_of(state).store.backup_path());
    EXPECT_EQ(read(*workspace_of(state).store.backup_path()), "[{\"id\": truncated");
    EXPECT_EQ(workspace_of(state).sync, SyncStatus::Syncing);
}

TEST_F(AppStateTest, TitleRule) {
    // The title is the first line with surrounding spaces, a trailing carriage return and leading
    // hashes removed: "#Word" gives "Word", a hash later in the line stays as in "Spaced #", and
    // an empty, blank or hash-only first line gives "Untitled"; the escaped three-byte sequence
    // around "Wide" is trimmed like the spaces.
    const std::pair<const char*, const char*> cases[] = {
        {"## Two words\nbody", "Two words"},
        {"   \nbody", "Untitled"},
        {"#", "Untitled"},
        {"#Word", "Word"},
        {"Title\r\nbody", "Title"},
        {"", "Untitled"},
        {"  # Spaced #  ", "Spaced #"},
        {"\xE3\x80\x80# Wide\xE3\x80\x80", "Wide"},
    };
    for (const auto& [text, title] : cases) EXPECT_EQ(title_from_text(text), title) << text;
}

TEST_F(AppStateTest, TypingAfterTheLastDocumentIsDeletedKeepsTheTextAsANewDocument) {
    auto state = open();
    // Deletes index 0 until none is left; with no documents nothing is active, the editor is empty
    // and the store writes an empty array.
    with_state(state, [&](AppState& s, ui::Context<AppState>& cx) {
        while (!s.shared.workspace.docs.empty()) s.delete_doc(0, harness_->window(), cx);
    });
    EXPECT_FALSE(workspace_of(state).active);
    EXPECT_EQ(workspace_of(state).editor.read(app()).text(), "");
    finish_writes(state);
    EXPECT_EQ(read(docs_path()), "[]");
    harness_->advance(1000ms);

    // Typing into the empty editor makes a new document from the text, active and first in the
    // recent list, titled from its first line.
    type(state, "# Kept\nafter all");
    const AppState& s = state_of(state);
    const Workspace& w = s.shared.workspace;
    ASSERT_EQ(w.docs.size(), 1u);
    EXPECT_EQ(w.active, 0u);
    EXPECT_EQ(w.docs[0].title, "Kept");
    EXPECT_EQ(w.docs[0].content, "# Kept\nafter all");
    EXPECT_EQ(w.recent.front(), w.docs[0].id);
    EXPECT_EQ(w.sync, SyncStatus::Syncing);
    finish_writes(state);
    EXPECT_EQ(parse_docs(read(docs_path()))->docs, w.docs);
    // The next keystroke goes into that document like any other.
    type(state, "!");
    EXPECT_EQ(w.docs.size(), 1u);
    EXPECT_EQ(w.docs[0].content, "# Kept\nafter all!");
}

TEST_F(AppStateTest, CreateActivateAndDelete) {
    auto state = open();
    with_state(state, [&](AppState& s, ui::Context<AppState>& cx) {
        // The snapshot gives the editor an undo history, so the empty history after create_doc
        // shows that the new document starts with none of it.
        s.shared.workspace.editor.update(
            cx, [](EditorView& view, ui::Context<EditorView>&) { view.snapshot(); });
        s.shared.workspace.create_doc(harness_->window(), cx);
    });
    const AppState& s = state_of(state);
    const Workspace& w = s.shared.workspace;
    // create_doc puts the new document at index 0, so the six samples move to indexes 1 through 6.
    ASSERT_EQ(w.docs.size(), 7u);
    EXPECT_TRUE(w.docs[0].id.starts_with("doc-"));
    EXPECT_EQ(w.docs[0].title, "Untitled");
    EXPECT_EQ(w.active, 0u);
    EXPECT_EQ(w.recent.front(), w.docs[0].id);
    EXPECT_EQ(w.editor.read(app()).text(), "");
    EXPECT_TRUE(w.editor.read(app()).history().empty());
    finish_writes(state);
    EXPECT_EQ(parse_docs(read(docs_path()))->docs.size(), 7u);

    with_state(state, [&](AppState& st, ui::Context<AppState>& cx) {
        // Activating 3 twice leaves it once in the recent list, and index 99, past the seven
        // documents, changes nothing.
        st.shared.workspace.set_active(3, harness_->window(), cx);
        st.shared.workspace.set_active(3, harness_->window(), cx);
        st.shared.workspace.set_active(99, harness_->window(), cx);
    });
    EXPECT_EQ(w.active, 3u);
    EXPECT_EQ(w.recent.front(), "doc-3");
    EXPECT_EQ(std::count(w.recent.begin(), w.recent.end(), "doc-3"), 1);
    EXPECT_EQ(w.editor.read(app()).text(), w.docs[3].content);
    EXPECT_TRUE(w.editor.read(app()).focus_handle.is_focused(harness_->window()));

    with_state(state, [&](AppState& st, ui::Context<AppState>& cx) {
        // Deleting index 6, the last of seven, while the confirm dialog is open closes the dialog
        // and leaves index 5, now the last, active and in the editor, though 3 was active before.
        st.overlays.dialog = Overlay{Overlay::ConfirmDelete{6, st.shared.workspace.docs[6].id}};
        st.delete_doc(6, harness_->window(), cx);
    });
    EXPECT_EQ(w.docs.size(), 6u);
    EXPECT_EQ(w.active, 5u);
    EXPECT_FALSE(s.overlays.dialog);
    EXPECT_EQ(w.editor.read(app()).text(), w.docs[5].content);
}

TEST_F(AppStateTest, ScrollEventsMoveThePreviewToTheSameFraction) {
    auto state = open();
    with_state(state, [&](AppState& s, ui::Context<AppState>& cx) {
        // With a largest offset of 1000 and the editor scrolled half way, the preview goes 500
        // down, which the scroll handle stores as -500.
        s.page.preview_scroll.state()->max_offset = {0, 1000};
        s.on_editor_event(EditorEvent{EditorEvent::Scrolled{0.5f}}, cx);
    });
    EXPECT_EQ(state_of(state).page.scroll_ratio, 0.5f);
    EXPECT_EQ(state_of(state).page.preview_scroll.offset(), (ui::Point{0, -500}));
}

// QUILLORA_BENCH_AT puts the typing run's caret at a fraction of the text and brings it into
// view; the letters go there.
TEST_F(AppStateTest, TheTypingBenchmarkTypesWhereItsSwitchPutsTheCaret) {
    ui::Entity<AppState> state;
    // With "0.5" the caret lands at byte 2000 of 4000, so the first three typed letters sit at
    // half the original length; scroll_y above 0 shows the caret's line was brought into view.
    const std::string long_text = type_into_lines("0.5", 3, state);
    const EditorView& view = workspace_of(state).editor.read(app());
    EXPECT_EQ(view.text().substr(long_text.size() / 2, 3), "aaa");
    EXPECT_GT(view.scroll_y, 0);
}

// Letters typed at the end of a long text land below the editor's view, where the editor paints
// nothing again: every step still has its latency, taken when the frame paints the editor's pane.
TEST_F(AppStateTest, TheTypingBenchmarkTakesALatencyPerStepWhereverItTypes) {
    ui::Entity<AppState> state;
    // At "1" the caret is at the end of the text, below the view; every letter after the original
    // text is typed there, at least five in five steps, and the bench holds exactly one latency
    // per letter.
    const std::string long_text = type_into_lines("1", 5, state);
    const std::string& text = workspace_of(state).editor.read(app()).text();
    const std::size_t typed = text.size() - long_text.size();
    EXPECT_GE(typed, 5u);
    EXPECT_EQ(text.substr(long_text.size()), std::string(typed, 'a'));
    const BenchState* bench = app().try_global<BenchState>();
    ASSERT_TRUE(bench);
    EXPECT_EQ(bench->latency_ms.size(), typed);
}

// The preview-scroll run moves the preview alone, from the top of the document to its end,
// takes a latency at each paint of the preview, and reports.
TEST_F(AppStateTest, ThePreviewScrollBenchmarkScrollsThePreviewAloneToTheEnd) {
    auto state = open(BenchKind::PreviewScroll);
    std::string long_text;
    // Six hundred short paragraphs make a preview far taller than the window.
    for (int i = 0; i < 600; ++i) long_text += "Paragraph " + std::to_string(i) + "\n\n";
    with_state(state, [&](AppState& s, ui::Context<AppState>& cx) {
        s.shared.workspace.editor.update(
            cx, [&](EditorView& view, ui::Context<EditorView>&) { view.set_text(long_text); });
        cx.notify();
    });
    harness_->advance(500ms);
    const auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            harness_->advance(8ms);
            harness_->run_until_parked();
        }
    };
    // After 120 steps of 8 ms the preview is more than 1000 down while the editor and the shared
    // scroll ratio stay at 0, so the run moves the preview alone.
    steps(120);
    const float halfway = state_of(state).page.preview_scroll.offset().y;
    EXPECT_LT(halfway, -1000);
    EXPECT_EQ(workspace_of(state).editor.read(app()).scroll_y, 0);
    EXPECT_EQ(state_of(state).page.scroll_ratio, 0);

    steps(120);
    // 120 more steps and 120 ms of clock bring it within 730 of the largest offset; at least 239
    // latencies were taken, and the finished run asked the app to quit.
    harness_->advance(120ms);
    // At the end, give or take what the blocks built last took beyond their estimates.
    const ui::ScrollHandle& preview = state_of(state).page.preview_scroll;
    EXPECT_LT(preview.offset().y, halfway);
    EXPECT_LT(preview.offset().y, -(preview.max_offset().height - 730));
    const BenchState* bench = app().try_global<BenchState>();
    ASSERT_TRUE(bench);
    EXPECT_GE(bench->latency_ms.size(), 239u);
    EXPECT_TRUE(harness_->quit_requested());
}

TEST_F(AppStateTest, SearchRanking) {
    // For "math" the two titles equal to it, b then e, come first. Then come "Mathematics", which
    // begins with it, "Notes on math", with it later in the title, and d, which has it only in its
    // text. "école" finds "ÉCOLE" across case beyond ASCII, "zzz" finds nothing, a blank query
    // keeps every document in list order, and an empty one over 25 documents gives 20.
    const std::vector<Doc> docs = {
        {"a", "Notes on math", "", 0, 0}, {"b", "Math", "math inside", 0, 0},
        {"c", "Mathematics", "", 0, 0},   {"d", "Other", "some math", 0, 0},
        {"e", "Math", "", 0, 0},          {"f", "ÉCOLE", "", 0, 0},
    };
    EXPECT_EQ(Workspace::search_results(docs, "math"), (std::vector<std::size_t>{1, 4, 2, 0, 3}));
    EXPECT_EQ(Workspace::search_results(docs, "école"), (std::vector<std::size_t>{5}));
    EXPECT_EQ(Workspace::search_results(docs, "zzz"), std::vector<std::size_t>{});
    EXPECT_EQ(Workspace::search_results(docs, "  "), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Workspace::search_results(std::vector<Doc>(25), "").size(), 20u);
}

TEST_F(AppStateTest, OneCountdownAtATime) {
    auto state = open();
    // A countdown of 60 ticked for ten seconds reads 50.
    with_state(state, [](AppState& s, ui::Context<AppState>& cx) {
        s.auth.countdown = 60;
        s.auth.tick_countdown(cx);
    });
    harness_->advance(10'000ms);
    EXPECT_EQ(state_of(state).auth.countdown, 50u);
    with_state(state, [](AppState& s, ui::Context<AppState>& cx) {
        s.auth.countdown = 60;  // sending again restarts the count
        s.auth.tick_countdown(cx);
    });
    harness_->advance(10'000ms);
    EXPECT_EQ(state_of(state).auth.countdown, 50u) << "one decrease per second, not two";
    // The full minute takes it to 0, and a 5 set afterwards stays 5 for three seconds: no tick
    // runs once the count has ended.
    harness_->advance(60'000ms);
    EXPECT_EQ(state_of(state).auth.countdown, 0u);
    with_state(state, [](AppState& s, ui::Context<AppState>&) { s.auth.countdown = 5; });
    harness_->advance(3'000ms);
    EXPECT_EQ(state_of(state).auth.countdown, 5u) << "an ended countdown stays ended";
}

TEST_F(AppStateTest, ThemeAndLanguageChoicesAreStored) {
    auto state = open();
    // Locale 1 is stored as "zh" beside the dark flag in settings.json, and the theme and locale
    // globals change at once.
    with_state(state, [](AppState& s, ui::Context<AppState>& cx) {
        s.set_locale(1, cx);
        s.toggle_dark(cx);
    });
    EXPECT_EQ(read(data_dir() / "settings.json"), R"({"dark":true,"locale":"zh"})");
    EXPECT_TRUE(app().global<ThemeGlobal>().theme.is_dark);
    EXPECT_EQ(app().global<LocaleGlobal>().locale, 1);
}

}  // namespace
}  // namespace quillora_desk::app
