/*
 * Drives the opened editor page through the harness `h()` with clicks, hovers, keys and resizes,
 * then checks the editor's text and selection, the workspace's documents and sync status, and the
 * page's flags. `press` clicks a formatting button by its index under the shared id and lets the
 * work settle first. The tests cover wrapping, line prefixes, links, a single undo, the pane
 * toggles and their tooltips, the width-dependent overflow menu and the image button.
 */
#include <gtest/gtest.h>

#include "src/app/startup.hpp"
#include "src/app/tests/page_test_support.hpp"
#include "src/app/toolbar_layout.hpp"
#include "src/base/element_ids.hpp"

namespace quillora_desk::app {
namespace {

using editor_view::EditorView;

// The formatting buttons share the element id "e13", in toolbar order.
enum Button { H1, H2, BOLD, ITALIC, CODE, QUOTE, LINK, LIST, OLIST };

class ToolbarTest : public testing::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        // The page is opened before every test, so `editor()`, `workspace()` and `state()` refer
        // to a live page.
        open();
    }
    void press(Button b) {
        h().click(element_ids::format_button, b);
        // The click is handled asynchronously; the harness runs until it is parked so the edit is
        // applied before the assertions.
        h().run_until_parked();
    }
    // The text between the two selection ends, whichever side the caret is on; it is empty when
    // the selection is collapsed.
    std::string selected() {
        return editor().text().substr(editor().selection_start(),
                                      editor().selection_end() - editor().selection_start());
    }
};

TEST_F(ToolbarTest, WrapsTheSelectionOrASelectedPlaceholder) {
    struct Case {
        Button button;
        const char* text;
        std::size_t anchor, cursor;
        const char* after;
        const char* selection;
    };
    // For the first case, the collapsed caret at 4 receives "**bold**", and the selection becomes
    // 6..10 around "bold"; in the last case, offsets are bytes, and "é" is two bytes in UTF-8, so
    // 0..2 selects exactly that letter.
    const Case cases[] = {
        {BOLD, "say hi", 4, 4, "say **bold**hi", "bold"},
        {BOLD, "say hi", 4, 6, "say **hi**", "hi"},
        {ITALIC, "a word b", 6, 2, "a *word* b", "word"},  // the caret before the anchor
        {CODE, "", 0, 0, "`code`", "code"},
        {ITALIC, "é x", 0, 2, "*é* x", "é"},
    };
    for (const auto& c : cases) {
        load(c.text, c.anchor, c.cursor);
        press(c.button);
        EXPECT_EQ(editor().text(), c.after) << c.text;
        EXPECT_EQ(selected(), c.selection) << c.text;
    }
}

TEST_F(ToolbarTest, LinksTheSelectionOrInsertsAPlaceholderLink) {
    load("see docs now", 4, 8);
    press(LINK);
    EXPECT_EQ(editor().text(), "see [docs](url) now");
    // With a selection, the link replaces it and the caret lands just after it: 4 plus the 11
    // bytes of "[docs](url)" gives 15.
    EXPECT_EQ(editor().cursor, 15u);
    EXPECT_EQ(editor().anchor, 15u);

    load("see ", 4, 4);
    press(LINK);
    EXPECT_EQ(editor().text(), "see [text](url)");
    EXPECT_EQ(selected(), "text");
}

TEST_F(ToolbarTest, PrefixesTheCaretsLineOnly) {
    struct Case {
        Button button;
        std::size_t anchor, cursor;
        const char* after;
    };
    // "one\ntwo\nthree": the caret in the middle of "two", the anchor back in "one".
    const Case cases[] = {
        {H1, 1, 5, "one\n# two\nthree"},     {H2, 5, 5, "one\n## two\nthree"},
        {QUOTE, 1, 5, "one\n> two\nthree"},  {LIST, 1, 5, "one\n- two\nthree"},
        {OLIST, 1, 5, "one\n1. two\nthree"}, {H1, 9, 0, "# one\ntwo\nthree"},
    };
    for (const auto& c : cases) {
        load("one\ntwo\nthree", c.anchor, c.cursor);
        press(c.button);
        EXPECT_EQ(editor().text(), c.after);
    }
    // A heading line gets a second prefix; a numbered list always starts at 1.
    load("# one\n2. two", 0, 0);
    press(H1);
    EXPECT_EQ(editor().text(), "# # one\n2. two");
    load("1. a\nb", 6, 6);
    press(OLIST);
    EXPECT_EQ(editor().text(), "1. a\n1. b");
}

TEST_F(ToolbarTest, OneUndoRevertsAnActionAndTheDocumentFollowsTheEdit) {
    // Bolding 4..6 takes one snapshot, so a single undo restores both the text and the selection
    // 4..6.
    load("say hi", 4, 6);
    press(BOLD);
    EXPECT_EQ(workspace().docs[0].content, "say **hi**");
    EXPECT_EQ(workspace().docs[0].title, "say **hi**");
    // The edit reaches the stored document and its title at once, marks the workspace as syncing
    // and returns the focus to the editor.
    EXPECT_EQ(workspace().sync, SyncStatus::Syncing);
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window()));
    with_editor([](EditorView& view, ui::Context<EditorView>& cx) { view.undo(cx); });
    EXPECT_EQ(editor().text(), "say hi");
    EXPECT_EQ(editor().anchor, 4u);
    EXPECT_EQ(editor().cursor, 6u);
    EXPECT_EQ(workspace().docs[0].content, "say hi");
}

TEST_F(ToolbarTest, TogglesPanesAndShowsOnlyTheHoveredTooltip) {
    EXPECT_TRUE(h().find("sidebar"));
    h().click(element_ids::tool_button, 0);  // the new-document button of the sidebar comes first
    h().run_until_parked();
    // The new document opens empty in the editor, bringing the list to seven.
    ASSERT_EQ(workspace().docs.size(), 7u);
    EXPECT_EQ(editor().text(), "");

    h().hover("tb-sidebar");
    h().run_until_parked();
    ASSERT_EQ(shared().hovered, "tb-sidebar");
    h().click(element_ids::tool_button, 1);  // the sidebar toggle
    h().run_until_parked();
    EXPECT_FALSE(state().page.sidebar_open);
    EXPECT_FALSE(shared().hovered) << "the toggle moved from under the pointer";
    EXPECT_FALSE(h().find("sidebar"));
    // With the sidebar closed, the main column takes the whole 1280-pixel width.
    EXPECT_FLOAT_EQ(h().bounds("main-column").size.width, 1280);

    const float full = h().bounds("editor-pane").size.width;
    h().click(element_ids::tool_button,
              2);  // with the sidebar gone: sidebar toggle, image, preview toggle
    h().run_until_parked();
    EXPECT_FALSE(state().page.preview_open);
    EXPECT_FALSE(h().find("preview-pane"));
    // Closing the preview gives the editor pane at least twice its width, less a 2-pixel
    // tolerance.
    EXPECT_GT(h().bounds("editor-pane").size.width, 2 * full - 2);

    h().hover(element_ids::format_button, BOLD);
    h().run_until_parked();
    EXPECT_EQ(shared().hovered, "tb-bold");
    h().hover(element_ids::settings_button);
    h().run_until_parked();
    EXPECT_EQ(shared().hovered, "tb-settings");
}

// Down to the smallest window, with or without the sidebar, the buttons that stay keep their
// place inside the window; the formatting buttons and then the image button give way from the
// end of their group into the menu of the overflow button after them, and nothing is drawn past
// the window's edge.
TEST_F(ToolbarTest, AtEveryWidthEachButtonIsInTheRowOrInItsOverflowMenu) {
    const char* const format_names[] = {"tb-h1",    "tb-h2",   "tb-bold", "tb-italic", "tb-code",
                                        "tb-quote", "tb-link", "tb-list", "tb-olist"};
    // `shown` counts the yielding buttons: the nine formatting buttons, then the image button as
    // the tenth.
    const struct {
        int width;
        bool sidebar;
        std::size_t shown;
    } cases[] = {{1280, true, 10},
                 {700, true, 7},
                 {static_cast<int>(MIN_WINDOW_SIZE.width), true, 4},
                 {static_cast<int>(MIN_WINDOW_SIZE.width), false, 10}};
    for (const auto& c : cases) {
        h().resize(c.width, 800);
        // The toggle's choice stands at any width.
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.page.set_sidebar_open(c.sidebar);
            cx.notify();
        });
        ASSERT_EQ(h().find("sidebar").has_value(), c.sidebar);
        const auto where = [&](std::string_view name) { return h().bounds(name); };
        for (const char* stays : {"tb-sidebar", "tb-preview", "tb-share", "tb-settings"}) {
            ASSERT_TRUE(h().find(stays)) << stays << " at " << c.width;
            EXPECT_GE(where(stays).left(), 0) << stays << " at " << c.width;
            EXPECT_LE(where(stays).right(), static_cast<float>(c.width)) << stays;
        }
        EXPECT_EQ(
            toolbar_buttons_shown(static_cast<float>(c.width) - (c.sidebar ? SIDEBAR_WIDTH : 0)),
            c.shown);
        EXPECT_EQ(h().find_all(element_ids::format_button).size(),
                  std::min<std::size_t>(c.shown, 9))
            << c.width;
        for (std::size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(h().find(format_names[i]).has_value(), i < c.shown) << format_names[i];
        }
        EXPECT_EQ(h().find("tb-image").has_value(), c.shown == 10) << c.width;
        ASSERT_EQ(h().find("tb-more").has_value(), c.shown < 10) << c.width;
        // When everything fits there is no overflow button, and so no menu to check.
        if (c.shown == 10) continue;
        EXPECT_LT(where("tb-more").right(), where("tb-preview").left()) << "no overlap";
        h().click("tb-more");
        h().run_until_parked();
        // One row for each button that gave way: at 700 with the sidebar, 10 - 7 = 3 rows, the two
        // list buttons and the image button.
        EXPECT_EQ(h().find_all("toolbar-menu-row").size(), 10 - c.shown) << c.width;
        const ui::Bounds menu = where("toolbar-menu");
        EXPECT_LE(menu.left(), where("tb-more").left()) << "under its button";
        EXPECT_GE(menu.right(), where("tb-more").right()) << "under its button";
        EXPECT_LE(menu.right(), static_cast<float>(c.width));
        // Escape closes the menu.
        h().key("escape");
        EXPECT_FALSE(h().find("toolbar-menu"));
    }
}

// The buttons in the overflow menu do what they do in the row, clicked or chosen with the keys,
// and the menu closes.
TEST_F(ToolbarTest, TheOverflowMenuWorksTheButtonsThatGaveWay) {
    h().resize(static_cast<int>(MIN_WINDOW_SIZE.width), 480);
    with_state([](AppState& s, ui::Context<AppState>& cx) {
        s.page.set_sidebar_open(true);
        cx.notify();
    });
    // The menu rows then run code, quote, link, bullet list, numbered list and image, so row 0 is
    // the code button.
    ASSERT_EQ(h().find_all(element_ids::format_button).size(), 4u);  // headings, bold and italic
    load("say hi", 4, 4);
    h().click("tb-more");
    h().run_until_parked();
    h().click("toolbar-menu-row", 0);  // code
    h().run_until_parked();
    EXPECT_EQ(editor().text(), "say `code`hi");
    EXPECT_EQ(selected(), "code");
    EXPECT_FALSE(h().find("toolbar-menu"));
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window()));

    load("line", 2, 2);
    h().click("tb-more");
    h().run_until_parked();
    // From no highlighted row, the first "down" picks row 0; then the steps go to 1, 0, 1, 2 and
    // 3, and row 3 is the bullet list.
    for (const char* key : {"down", "down", "up", "down", "down", "down", "enter"}) h().key(key);
    EXPECT_EQ(editor().text(), "- line") << "the fourth row: the bullet list";
    EXPECT_FALSE(h().find("toolbar-menu"));

    h().click("tb-more");
    h().run_until_parked();
    h().key("up");  // from no row, up goes to the last: the image button
    h().key("enter");
    // The image button only marks the workspace as syncing and leaves the text as it was.
    EXPECT_EQ(workspace().sync, SyncStatus::Syncing);
    EXPECT_EQ(editor().text(), "- line");
}

TEST_F(ToolbarTest, TheImageButtonOnlyShowsTheSyncIndicatorAtWork) {
    const std::string before = editor().text();
    // With the sidebar open, tool button 0 is the new-document button, 1 is the sidebar toggle,
    // and 2 is the image button.
    h().click(element_ids::tool_button, 2);
    h().run_until_parked();
    EXPECT_EQ(workspace().sync, SyncStatus::Syncing);
    // 900 ms of harness time is enough for the scheduled change back to Synced.
    h().advance(std::chrono::milliseconds(900));
    EXPECT_EQ(workspace().sync, SyncStatus::Synced);
    EXPECT_EQ(editor().text(), before);
}

}  // namespace
}  // namespace quillora_desk::app
