#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/editor_view/tests/editor_test_support.hpp"

namespace quillora_desk::editor_view {
namespace {

using testing::EditorWindow;
using testing::EMOJI;

struct KeyCase {
    std::string text;
    std::size_t cursor, anchor;
    std::vector<std::string> keys;
    std::string expected;
    std::size_t expected_cursor, expected_anchor;
};

void run_cases(EditorWindow& w, const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        w.set_text(c.text, c.cursor, c.anchor);
        for (const std::string& key : c.keys) w.harness.key(key);
        std::string what = c.text + " +";
        for (const std::string& key : c.keys) what += " " + key;
        EXPECT_EQ(w.text(), c.expected) << what;
        EXPECT_EQ(w.cursor(), c.expected_cursor) << what;
        EXPECT_EQ(w.anchor(), c.expected_anchor) << what;
    }
}

const std::string E_ACUTE = "\xC3\xA9";  // 2 bytes

TEST(EditorKeys, MoveTheCaretByCharactersAndLines) {
    EditorWindow w("");
    run_cases(w, {
                     {"a" + E_ACUTE, 3, 3, {"left"}, "a" + E_ACUTE, 1, 1},
                     {"a" + EMOJI + "b", 1, 1, {"right"}, "a" + EMOJI + "b", 5, 5},
                     {"a" + EMOJI + "b", 5, 5, {"left", "left"}, "a" + EMOJI + "b", 0, 0},
                     {"abc", 0, 0, {"left"}, "abc", 0, 0},
                     {"abc", 3, 3, {"right"}, "abc", 3, 3},
                     // Movement starts from the caret and collapses the selection there.
                     {"abcd", 1, 3, {"right"}, "abcd", 2, 2},
                     {"abcd", 3, 1, {"left"}, "abcd", 2, 2},
                     // Shift extends; there is no word movement.
                     {"abc", 3, 3, {"shift-left", "shift-left"}, "abc", 1, 3},
                     {"ab cd", 5, 5, {"alt-left"}, "ab cd", 4, 4},
                     {"ab cd", 0, 0, {"ctrl-right"}, "ab cd", 1, 1},
                     {"ab\ncd", 4, 4, {"home"}, "ab\ncd", 3, 3},
                     {"ab\ncd", 4, 4, {"end"}, "ab\ncd", 5, 5},
                     {"ab\ncd", 1, 1, {"end"}, "ab\ncd", 2, 2},
                     {"ab\ncd", 4, 4, {"shift-home"}, "ab\ncd", 3, 4},
                     {"ab\ncd", 4, 4, {"shift-end", "escape"}, "ab\ncd", 5, 5},
                     {"abcdef\nxy", 4, 4, {"down"}, "abcdef\nxy", 9, 9},
                     {"abcdef\nxyz", 8, 8, {"up"}, "abcdef\nxyz", 1, 1},
                     {"abcdef\nxyz", 8, 8, {"shift-up"}, "abcdef\nxyz", 1, 8},
                     {"abc\nxyz", 2, 2, {"up"}, "abc\nxyz", 2, 2},
                     {"abc\nxyz", 6, 6, {"down"}, "abc\nxyz", 6, 6},
                     {"abc", 1, 1, {"ctrl-a"}, "abc", 3, 0},
                     {"abc", 1, 1, {"pageup", "f5"}, "abc", 1, 1},
                 });
}

TEST(EditorKeys, EditWholeCharactersAndSelections) {
    EditorWindow w("");
    run_cases(w, {
                     {"a" + E_ACUTE, 3, 3, {"backspace"}, "a", 1, 1},
                     {EMOJI + "b", 4, 4, {"backspace"}, "b", 0, 0},
                     {"a" + EMOJI + "b", 1, 1, {"delete"}, "ab", 1, 1},
                     {E_ACUTE, 0, 0, {"delete"}, "", 0, 0},
                     {"abc", 0, 0, {"backspace"}, "abc", 0, 0},
                     {"abc", 3, 3, {"delete"}, "abc", 3, 3},
                     {"abcd", 3, 1, {"backspace"}, "ad", 1, 1},
                     {"abcd", 1, 3, {"delete"}, "ad", 1, 1},
                     {"abcd", 1, 3, {"alt-backspace"}, "ad", 1, 1},
                     {"abcd", 1, 3, {"enter"}, "a\nd", 2, 2},
                     {"ab", 1, 1, {"tab"}, "a  b", 3, 3},
                     {"ab", 1, 1, {"shift-tab"}, "a  b", 3, 3},
                     {"abcd", 1, 3, {"x"}, "axd", 2, 2},
                     {"ab", 2, 2, {"shift-c", "space"}, "abC ", 4, 4},
                     {"ab", 2, 2, {"alt-x", "ctrl-q", "cmd-k"}, "ab", 2, 2},
                 });
}

TEST(EditorKeys, EachEditIsOneUndoStepAndOneChange) {
    EditorWindow w("");
    w.harness.type("ab");
    EXPECT_EQ(w.text(), "ab");
    ASSERT_EQ(w.events().size(), 2u);
    ASSERT_TRUE(w.events().back().changed());
    EXPECT_EQ(*w.events().back().changed()->text, "ab");

    w.clear_events();
    w.harness.key("left");
    w.harness.key("shift-left");
    w.harness.key("backspace");  // deletes "a"
    EXPECT_EQ(w.text(), "b");
    EXPECT_EQ(w.events().size(), 1u) << "movement emits nothing";

    w.harness.key("cmd-shift-z");
    EXPECT_EQ(w.text(), "b") << "there is no redo";
    w.harness.key("ctrl-z");
    EXPECT_EQ(w.text(), "ab");
    EXPECT_EQ(w.cursor(), 0u) << "the selection comes back with the text";
    EXPECT_EQ(w.anchor(), 1u);
    w.harness.key("cmd-z");
    w.harness.key("cmd-z");
    EXPECT_EQ(w.text(), "");
    const std::size_t before = w.events().size();
    w.harness.key("ctrl-z");
    EXPECT_EQ(w.events().size(), before) << "undo with nothing to undo emits nothing";
}

TEST(EditorKeys, UndoReachesBackTwoHundredKeystrokes) {
    EditorWindow w("");
    w.harness.type(std::string(205, 'k'));
    EXPECT_EQ(w.view().history().size(), EditorText::HISTORY_LIMIT);
    for (int i = 0; i < 210; ++i) w.harness.key("ctrl-z");
    EXPECT_EQ(w.text(), std::string(5, 'k'));
}

TEST(EditorKeys, CutCopyAndPasteGoThroughTheClipboard) {
    EditorWindow w("hello world");
    ui::App& app = w.harness.app();
    app.write_to_clipboard(ui::ClipboardItem::from_text("before"));
    w.select(6, 6);
    w.harness.key("ctrl-c");
    EXPECT_EQ(app.read_from_clipboard()->text(), "before") << "an empty selection copies nothing";

    w.select(6, 11);
    w.harness.key("cmd-c");
    EXPECT_EQ(app.read_from_clipboard()->text(), "world");
    EXPECT_EQ(w.text(), "hello world");

    w.select(11, 5);
    w.harness.key("ctrl-x");
    EXPECT_EQ(app.read_from_clipboard()->text(), " world");
    EXPECT_EQ(w.text(), "hello");
    w.harness.key("ctrl-z");
    EXPECT_EQ(w.text(), "hello world");
    EXPECT_EQ(w.cursor(), 5u);
    EXPECT_EQ(w.anchor(), 11u);

    app.write_to_clipboard(ui::ClipboardItem::from_text("\xE4\xB8\x96\xE7\x95\x8C"));
    w.harness.key("ctrl-v");
    EXPECT_EQ(w.text(), "hello\xE4\xB8\x96\xE7\x95\x8C");
    EXPECT_EQ(w.cursor(), 11u);
    w.harness.key("ctrl-z");
    EXPECT_EQ(w.text(), "hello world") << "a paste is one undo step";
}

TEST(EditorKeys, KeepTheCaretInTheVisiblePane) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\n";
    EditorWindow w(text);
    for (int i = 0; i < 60; ++i) w.harness.key("down");
    const float visible = 600 - EditorWindow::TOP;
    const LayoutCache& layout = *w.view().layout;
    EXPECT_FLOAT_EQ(w.view().scroll_y, layout.total_height - visible);
    for (int i = 0; i < 60; ++i) w.harness.key("up");
    EXPECT_EQ(w.view().scroll_y, 0);
    EXPECT_EQ(w.cursor(), 0u);
}

}  // namespace
}  // namespace quillora_desk::editor_view
