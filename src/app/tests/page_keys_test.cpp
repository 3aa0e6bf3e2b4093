/*
 * Tests the application's window-level key bindings. Each case opens the root view through
 * PageTest, sends keys through the harness, and then reads AppState, the workspace and the editor.
 * The fixture's press runs the harness until it is parked after each key, so work the key queues
 * has run before the checks. The cases cover the search palette shortcuts, saving with its delayed
 * sync status, Alt+N and where it is blocked, the delete confirmation tracking its document, the
 * Alt+Tab switcher, Escape, and overlays off the editor page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "src/app/tests/page_test_support.hpp"
#include "src/docs/docs_json.hpp"

namespace quillora_desk::app {
namespace {

using docs::serialize_docs;

using namespace std::chrono_literals;

class WindowKeysTest : public testing::PageTest {
  protected:
    // Opening in SetUp means every case starts with the window drawn and the editor focused.
    void SetUp() override {
        PageTest::SetUp();
        open();
    }
    void press(std::string_view keystroke) {
        h().key(keystroke);
        h().run_until_parked();
    }
    // Reads the whole documents file, so a test can compare it byte for byte with serialize_docs
    // of the workspace.
    std::string docs_file() {
        std::ifstream in(workspace().docs_path());
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

TEST_F(WindowKeysTest, CommandKOrPOpensTheSearchPaletteFresh) {
    for (const char* keystroke : {"ctrl-k", "cmd-k", "ctrl-p"}) {
        // Seeds another dialog and a stale query, cursor and selection, so each shortcut must
        // replace the dialog and reset all three fields.
        with_state([](AppState& s, ui::Context<AppState>&) {
            s.overlays.dialog = Overlay{Overlay::Share{}};
            s.overlays.search.field.text = "old query";
            s.overlays.search.field.cursor = 3;
            s.overlays.search.selected = 4;
        });
        // The previous pass leaves focus in the search field, so the editor is refocused to show
        // that the shortcut wins over editor typing.
        h().window().focus(editor().focus_handle);
        press(keystroke);
        ASSERT_TRUE(state().overlays.dialog) << keystroke;
        EXPECT_TRUE(state().overlays.dialog->is<Overlay::Search>()) << keystroke;
        EXPECT_EQ(state().overlays.search.field.text, "") << keystroke;
        EXPECT_EQ(state().overlays.search.field.cursor, 0u) << keystroke;
        EXPECT_EQ(state().overlays.search.selected, 0u) << keystroke;
        EXPECT_TRUE(state().overlays.search.field.focus.is_focused(h().window())) << keystroke;
    }
    // Typing k into the editor is text, not a shortcut.
    h().window().focus(editor().focus_handle);
    // The dialog is cleared first so that an overlay opened by a bare k would show.
    with_state([](AppState& s, ui::Context<AppState>&) { s.overlays.dialog.reset(); });
    press("k");
    EXPECT_FALSE(state().overlays.dialog);
}

TEST_F(WindowKeysTest, CommandSSavesEverythingAndSyncsAfter900ms) {
    // No file exists before the first save, so the later comparison proves that ctrl-s wrote it.
    EXPECT_FALSE(std::filesystem::exists(workspace().docs_path()));
    press("ctrl-s");
    EXPECT_EQ(workspace().sync, SyncStatus::Syncing);
    finish_writes();
    EXPECT_EQ(docs_file(), serialize_docs(workspace().docs));
    // The status stays Syncing at 899 ms of harness time and turns Synced at 900 ms, even though
    // the write itself was finished earlier.
    h().advance(899ms);
    EXPECT_EQ(workspace().sync, SyncStatus::Syncing);
    h().advance(1ms);
    EXPECT_EQ(workspace().sync, SyncStatus::Synced);
}

TEST_F(WindowKeysTest, AltNMakesADocumentWithOrWithoutCommand) {
    press("alt-n");
    // The sample workspace grows from six to seven documents, and the new one is placed at index 0
    // and made active.
    EXPECT_EQ(workspace().docs.size(), 7u);
    EXPECT_EQ(workspace().active, 0u);
    press("ctrl-alt-n");
    EXPECT_EQ(workspace().docs.size(), 8u);
    // ctrl-n and alt-m are not bindings for a new document, so the count stays at eight.
    press("ctrl-n");
    press("alt-m");
    EXPECT_EQ(workspace().docs.size(), 8u);
}

// Behind a dialog or a menu, and on the screens that show no documents, Alt+N makes none: with
// the delete confirmation open it would move the documents under the dialog, and confirming
// deletes the document the dialog names.
TEST_F(WindowKeysTest, AltNDoesNothingBehindADialogAMenuOrOffTheEditorPage) {
    const std::vector<docs::Doc> before = workspace().docs;
    // Index 0 picks the first row's button, which opens ConfirmDelete for docs[0].
    h().click("e12", 0);  // the active row's delete button
    h().run_until_parked();
    ASSERT_TRUE(state().overlays.dialog);
    ASSERT_TRUE(state().overlays.dialog->is<Overlay::ConfirmDelete>());
    press("alt-n");
    press("ctrl-alt-n");
    EXPECT_EQ(workspace().docs, before);
    EXPECT_EQ(h().find("delete-description")->text, "Are you sure you want to delete \"" +
                                                        before[0].title +
                                                        "\"? This action cannot be undone.");
    // e23 confirms; the document that was second must now be first.
    h().click("e23");
    h().run_until_parked();
    ASSERT_EQ(workspace().docs.size(), before.size() - 1);
    EXPECT_EQ(workspace().docs[0].id, before[1].id) << "the document named is the one deleted";

    const std::size_t count = workspace().docs.size();
    const auto alt_n_makes_none = [&](const char* where) {
        press("alt-n");
        EXPECT_EQ(workspace().docs.size(), count) << where;
    };
    // Each overlay is closed with escape before the next is opened, so each check tests a single
    // blocker.
    press("ctrl-k");
    alt_n_makes_none("behind the search palette");
    press("escape");
    h().click("e14");
    h().run_until_parked();
    alt_n_makes_none("behind the settings menu");
    press("escape");
    for (const Route route : {Route::Landing, Route::Auth}) {
        // notify makes the route change redraw before Alt+N is pressed.
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.route = route;
            cx.notify();
        });
        alt_n_makes_none(route == Route::Landing ? "on the landing page" : "on the sign-in page");
    }
    with_state([](AppState& s, ui::Context<AppState>& cx) {
        s.route = Route::Editor;
        cx.notify();
    });
    press("alt-n");
    EXPECT_EQ(workspace().docs.size(), count + 1) << "on the editor page it makes one";
}

// Should the list change while the confirmation is open, it still names, and deletes, the
// document it was opened for; once that is gone it deletes nothing.
TEST_F(WindowKeysTest, TheDeleteConfirmationFollowsItsDocument) {
    h().click("e12", 0);
    h().run_until_parked();
    const std::string named = workspace().docs[0].id;
    with_state([](AppState& s, ui::Context<AppState>& cx) {
        auto& docs = s.shared.workspace.docs;
        // Inserting at the front moves the named document to index 1, so a confirmation that
        // deleted by index would remove the wrong one.
        docs.insert(docs.begin(), docs::Doc{"new", "New", "", 0, 0});
        cx.notify();
    });
    h().click("e23");
    h().run_until_parked();
    EXPECT_EQ(workspace().docs[0].id, "new");
    EXPECT_TRUE(std::none_of(workspace().docs.begin(), workspace().docs.end(),
                             [&](const docs::Doc& d) { return d.id == named; }));

    h().click("e12", 0);
    h().run_until_parked();
    // The document named goes another way meanwhile.
    with_state([](AppState& s, ui::Context<AppState>& cx) {
        // The confirmation keeps the id of the document it was opened for, and the lambda erases
        // by that id.
        const auto& confirm = std::get<Overlay::ConfirmDelete>(s.overlays.dialog->value);
        auto& docs = s.shared.workspace.docs;
        std::erase_if(docs, [&](const docs::Doc& d) { return d.id == confirm.id; });
        cx.notify();
    });
    const std::vector<docs::Doc> before = workspace().docs;
    // With its document gone, the description shows an empty title.
    EXPECT_EQ(h().find("delete-description")->text,
              "Are you sure you want to delete \"\"? This action cannot be undone.");
    h().click("e23");
    h().run_until_parked();
    EXPECT_EQ(workspace().docs, before) << "nothing else is deleted";
    EXPECT_FALSE(state().overlays.dialog);
}

TEST_F(WindowKeysTest, AltTabOpensTheSwitcherOnlyWithTwoOrMoreDocuments) {
    // resize(1) leaves a single document; resize(5) later adds default-built documents to make
    // five.
    with_state([](AppState& s, ui::Context<AppState>&) { s.shared.workspace.docs.resize(1); });
    press("alt-tab");
    EXPECT_FALSE(state().overlays.dialog);

    with_state([](AppState& s, ui::Context<AppState>&) { s.shared.workspace.docs.resize(5); });
    press("alt-tab");
    ASSERT_TRUE(state().overlays.dialog);
    EXPECT_TRUE(state().overlays.dialog->is<Overlay::Switcher>());
    // The selection starts at 1, the document after the active one at 0; Shift then moves it to 4,
    // the last of the five.
    EXPECT_EQ(state().overlays.switcher.selected, 1u);
    press("alt-shift-tab");
    EXPECT_EQ(state().overlays.switcher.selected, 4u);
}

// A key that a window binding takes reaches no other listener: the editor would type Alt+Tab's
// Tab as two spaces.
TEST_F(WindowKeysTest, AltTabLeavesTheTextUnchanged) {
    const std::string text = editor().text();
    for (const char* keystroke : {"alt-tab", "alt-shift-tab"}) {
        h().window().focus(editor().focus_handle);
        press(keystroke);
        ASSERT_TRUE(state().overlays.dialog) << keystroke;
        EXPECT_TRUE(state().overlays.dialog->is<Overlay::Switcher>()) << keystroke;
        EXPECT_EQ(editor().text(), text) << keystroke;
        // No save pending shows that no edit reached the document.
        EXPECT_FALSE(workspace().save_pending()) << keystroke;
        press("escape");
    }
    // With nothing to switch to, the key still types nothing.
    with_state([](AppState& s, ui::Context<AppState>&) { s.shared.workspace.docs.resize(1); });
    press("alt-tab");
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_EQ(editor().text(), text);
    // Plain Tab still indents.
    press("tab");
    // Plain Tab inserts two characters, which matches the two spaces Alt+Tab must not type.
    EXPECT_EQ(editor().text().size(), text.size() + 2);
}

TEST_F(WindowKeysTest, EscapeClosesDialogsMenusAndTheFullWindowFlag) {
    // With the focus on the palette's field, keys still reach the window.
    press("ctrl-k");
    press("escape");
    EXPECT_FALSE(state().overlays.dialog);

    with_state([](AppState& s, ui::Context<AppState>&) {
        // Four separate open states are set at once, so a single escape must clear every one of
        // them.
        s.overlays.dialog = Overlay{Overlay::E2ee{}};
        s.overlays.settings_open = true;
        s.shared.language_menu_open = true;
        s.page.fullscreen = true;
    });
    press("escape");
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_FALSE(state().overlays.settings_open);
    EXPECT_FALSE(shared().language_menu_open);
    EXPECT_FALSE(state().page.fullscreen);
}

TEST_F(WindowKeysTest, OverlaysAreKeptButNotDrawnOffTheEditorPage) {
    with_state([](AppState& s, ui::Context<AppState>&) { s.route = Route::Landing; });
    press("ctrl-k");
    // A forced full draw shows the dialog still held in state but with no overlays element and no
    // editor page drawn.
    h().draw(true);
    EXPECT_TRUE(state().overlays.dialog);
    EXPECT_FALSE(h().find("editor-page"));
    EXPECT_FALSE(h().find("overlays"));
}

}  // namespace
}  // namespace quillora_desk::app
