/*
 * Drives the editor with key presses through the harness and checks its text, caret and anchor
 * after each. Table-driven cases cover movement and editing. Further tests check Up and Down
 * against the painted column, undo steps and their limit, and the clipboard commands. They also
 * check that the view scrolls to keep the caret's line visible across re-wraps, typing and pastes.
 * run_cases resets the text and selection through set_text before each case, so the cases share
 * one window but start from their own text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva-types/src/utf8.hpp"
#include "src/editor_view/tests/editor_test_support.hpp"

namespace quillora_desk::editor_view {
namespace {

using testing::EditorWindow;
using testing::EMOJI;

// One case: the starting text, cursor and anchor, the keys pressed in order, and the text, cursor
// and anchor expected after them; all offsets are bytes.
struct KeyCase {
    std::string text;
    std::size_t cursor, anchor;
    std::vector<std::string> keys;
    std::string expected;
    std::size_t expected_cursor, expected_anchor;
};

// The failure message names the case, e.g. "abc + shift-left shift-left".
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
    // Offsets are bytes: left from 3 in "a" + E_ACUTE steps over both bytes to 1, and right from 1
    // crosses the emoji's four bytes to 5. Down from 4 on "abcdef" to the two-character "xy" stops
    // at its end, 9; up from 8, column 1 of "xyz", lands at 1; up on the first line and down on
    // the last leave the caret where it is.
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

// Up and Down land on the boundary of the next line nearest the x at which the caret is painted,
// whatever the scripts of the two lines.
TEST(EditorKeys, UpAndDownKeepThePaintedColumnAcrossScripts) {
    // Lines in different scripts and of different widths, so a byte column and a painted x do not
    // match from one line to the next.
    const std::vector<std::string> lines = {
        "The quick brown fox jumps over the lazy dog",
        "\u6211\u4eec\u5728\u7f16\u8f91\u5668\u91cc\u5199\u4f5c\u548c\u6392\u7248",
        "Qt \u7684 cursorToX \u7ed9\u51fa x \u4f4d\u7f6e and more",
        "a short one",
    };
    std::string text;
    std::vector<std::size_t> starts;
    for (const std::string& line : lines) {
        starts.push_back(text.size());
        text += line + "\n";
    }
    // Drops the last newline so the text ends on the fourth line, with no empty line after it.
    text.pop_back();
    EditorWindow w(text);
    // The boundary of line `index` whose painted x is nearest x.
    const auto nearest = [&](std::size_t index, float x) {
        std::size_t best = starts[index];
        const std::size_t end = starts[index] + lines[index].size();
        // Visits every character boundary of the line, its end included, stepping by decoded
        // lengths so a multi-byte character is crossed whole.
        for (std::size_t b = starts[index]; b <= end;) {
            if (std::abs(w.painted_at(b).x - x) < std::abs(w.painted_at(best).x - x)) best = b;
            if (b == end) break;
            b += morva_types::utf8::decode(text, b).len;
        }
        return best;
    };
    // Columns are byte offsets on the first, ASCII line, which is 43 characters long.
    for (const std::size_t column : {3, 7, 12, 18, 25, 40}) {
        w.select(column, column);
        for (const auto& [key, line] : std::vector<std::pair<std::string, std::size_t>>{
                 {"down", 1}, {"down", 2}, {"down", 3}, {"up", 2}, {"up", 1}, {"up", 0}}) {
            // The x is taken where the caret is painted before each key, so every step is compared
            // with the caret's current place, not its starting column.
            const float x = w.painted_at(w.cursor()).x;
            w.harness.key(key);
            EXPECT_EQ(w.cursor(), nearest(line, x)) << "column " << column << ", " << key;
            EXPECT_EQ(w.anchor(), w.cursor());
        }
    }
}

TEST(EditorKeys, EditWholeCharactersAndSelections) {
    EditorWindow w("");
    // Backspace and delete remove whole characters, the 2-byte é and the 4-byte emoji alike. With
    // a selection, backspace, delete and alt-backspace each remove only the selection, and enter
    // replaces "bc" with a newline, leaving the caret after it at 2. Tab and shift-tab both insert
    // two spaces. Shift-c types "C". The alt, ctrl and cmd letter chords leave the text alone.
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

// Typing "ab" emits two events, one per character, the last carrying the whole text.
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
    // Of the three keys, only the backspace emits.
    EXPECT_EQ(w.events().size(), 1u) << "movement emits nothing";

    w.harness.key("cmd-shift-z");
    EXPECT_EQ(w.text(), "b") << "there is no redo";
    w.harness.key("ctrl-z");
    EXPECT_EQ(w.text(), "ab");
    // The undone deletion brings back the 0..1 selection, with the caret before the anchor as it
    // was.
    EXPECT_EQ(w.cursor(), 0u) << "the selection comes back with the text";
    EXPECT_EQ(w.anchor(), 1u);
    // The two remaining undos take away "b" and then "a", typed as separate steps.
    w.harness.key("cmd-z");
    w.harness.key("cmd-z");
    EXPECT_EQ(w.text(), "");
    const std::size_t before = w.events().size();
    w.harness.key("ctrl-z");
    EXPECT_EQ(w.events().size(), before) << "undo with nothing to undo emits nothing";
}

// 205 one-character steps, of which only the newest HISTORY_LIMIT are kept; the undos stop with
// the first 5 characters left, 205 − 200.
TEST(EditorKeys, UndoReachesBackTwoHundredKeystrokes) {
    EditorWindow w("");
    w.harness.type(std::string(205, 'k'));
    EXPECT_EQ(w.view().history().size(), EditorText::HISTORY_LIMIT);
    for (int i = 0; i < 210; ++i) w.harness.key("ctrl-z");
    EXPECT_EQ(w.text(), std::string(5, 'k'));
}

// With the caret at 11 and the anchor at 5, cut takes " world", and undo gives the same selection
// back, caret 5 and anchor 11.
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

    // The paste replaces the restored " world" selection with six bytes, leaving the caret at 5 +
    // 6 = 11.
    app.write_to_clipboard(ui::ClipboardItem::from_text("\xE4\xB8\x96\xE7\x95\x8C"));
    w.harness.key("ctrl-v");
    EXPECT_EQ(w.text(), "hello\xE4\xB8\x96\xE7\x95\x8C");
    EXPECT_EQ(w.cursor(), 11u);
    w.harness.key("ctrl-z");
    EXPECT_EQ(w.text(), "hello world") << "a paste is one undo step";
}

// 60 lines and a trailing newline; 60 downs reach the last line, where scroll_y is at its maximum,
// total height minus the 568 visible below TOP.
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

// A paragraph long enough to fill many lines at any width: words of several lengths.
std::string long_paragraph(int words) {
    std::string text;
    for (int i = 0; i < words; ++i) text += (i % 3 == 0 ? "paragraph " : "of words ");
    return text + "end";
}

// Whether the caret's line lies wholly inside the pane, as the latest layout places it.
::testing::AssertionResult caret_line_in_view(EditorWindow& w, float visible) {
    const EditorView& v = w.view();
    const std::optional<std::size_t> vline = v.layout->vline_containing(v.cursor);
    if (!vline) return ::testing::AssertionFailure() << "no line holds the caret";
    const VLine& line = v.layout->vlines[*vline];
    if (line.y >= v.scroll_y && line.y + line.height <= v.scroll_y + visible + 0.01f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "line at " << line.y << ", view " << v.scroll_y << " to " << v.scroll_y + visible;
}

// Narrowed, the caret at the end of a long paragraph scrolls far down; widened again, the text
// is much shorter and the view comes up to its end instead of staying below it.
TEST(EditorKeys, AReWrapThatShortensTheTextKeepsTheViewOnIt) {
    // 600 words narrowed to a 300 × 520 window wrap into many lines; one key at the end of the
    // text scrolls more than 3000 down.
    EditorWindow w(long_paragraph(600), {1280, 800});
    w.harness.resize(300, 520);
    w.select(w.text().size(), w.text().size());
    w.harness.key("left");
    const float narrow_scroll = w.view().scroll_y;
    ASSERT_GT(narrow_scroll, 3000);
    w.harness.resize(1280, 800);
    const EditorView& v = w.view();
    const float visible = 800 - EditorWindow::TOP;
    // Widened back, the whole text is shorter than the old scroll, so a scroll kept at its old
    // value would show nothing.
    EXPECT_LT(v.total_height(), narrow_scroll) << "the sequence would have left the view empty";
    // The scroll is pulled back to the value scroll_range gives for the visible height.
    EXPECT_FLOAT_EQ(v.scroll_y, v.scroll_range(visible));
    // More than ten visual lines must fall between the top and the bottom of the view.
    const auto [first, last] = v.layout->vlines_between(v.scroll_y, v.scroll_y + visible);
    EXPECT_GT(last - first, 10u);
    // Lines are painted down the pane.
    const ui::testing::Frame frame = w.harness.render();
    // The pixel at (5, 5) serves as the background; pixels in the text area whose red and green
    // together differ from it by more than 0.3 count as ink.
    const ui::Rgba background = frame.rgba(5, 5);
    int inked = 0;
    for (int y = 40; y < 780; y += 2) {
        for (int x = 320; x < 960; ++x) {
            const ui::Rgba p = frame.rgba(x, y);
            if (std::abs(p.r - background.r) + std::abs(p.g - background.g) > 0.3f) ++inked;
        }
    }
    EXPECT_GT(inked, 2000);
}

// The caret is kept in view in the layout that holds the key's own edit: typed at the end of a
// long paragraph after a resize, and after a paste that replaced a long text with a short one.
TEST(EditorKeys, TypingAndPastingKeepTheCaretsLineInView) {
    // 200 words with the caret at the end; narrowing to 400 pushes the end out of view without any
    // key being pressed.
    EditorWindow w(long_paragraph(200), {800, 600});
    const float visible = 600 - EditorWindow::TOP;
    w.select(w.text().size(), w.text().size());
    w.harness.resize(400, 600);
    ASSERT_FALSE(caret_line_in_view(w, visible)) << "the narrower pane wraps the end out of view";
    w.harness.type("xy");
    EXPECT_TRUE(caret_line_in_view(w, visible));
    w.harness.key("enter");
    EXPECT_TRUE(caret_line_in_view(w, visible)) << "a new line at the end of the text";

    std::string lines;
    for (int i = 0; i < 80; ++i) lines += "line " + std::to_string(i) + "\n";
    // 80 short lines, with the caret taken to the last one by 80 downs.
    w.set_text(lines, 0, 0);
    for (int i = 0; i < 80; ++i) w.harness.key("down");
    ASSERT_GT(w.view().scroll_y, 1000);
    w.harness.app().write_to_clipboard(ui::ClipboardItem::from_text("one\ntwo\nthree"));
    w.harness.key("ctrl-a");
    // Select all, then paste three short lines: the text shrinks and the view must come back up to
    // its start.
    w.harness.key("ctrl-v");
    EXPECT_EQ(w.text(), "one\ntwo\nthree");
    EXPECT_EQ(w.view().scroll_y, 0) << "the first line is in view";
    EXPECT_TRUE(caret_line_in_view(w, visible));
}

}  // namespace
}  // namespace quillora_desk::editor_view
