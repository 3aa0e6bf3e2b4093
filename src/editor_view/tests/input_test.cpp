/*
 * Drives the editor's text-input bridge through the test harness: IME compositions and commits,
 * UTF-16 positions reported to and taken from the platform, the candidate window's caret
 * rectangle, and what happens without focus or before any layout. A composition rewrites its own
 * text in place while marked_range covers it in bytes, and the first test shows a commit adding
 * one undo step and a change event. Positions crossing the bridge are UTF-16 units, converted
 * against the editor's UTF-8 text.
 */
#include <gtest/gtest.h>

#include <string>

#include "morva-types/src/utf8.hpp"
#include "src/editor_view/tests/editor_test_support.hpp"

namespace quillora_desk::editor_view {
namespace {

using testing::EditorWindow;
using testing::EMOJI;

const std::string KA = "\xE3\x81\x8B";  // か, 3 bytes, 1 UTF-16 unit
const std::string NA = "\xE3\x81\xAA";  // な

using Marked = std::optional<std::pair<std::size_t, std::size_t>>;

// The marked range is in bytes: "k" at offset 1 marks {1, 2}; replaced by the 3-byte KA it marks
// {1, 4}, with the caret at its end, 4.
TEST(EditorInput, CompositionReplacesItselfInPlaceUntilCommitted) {
    EditorWindow w("a");
    w.select(1, 1);
    w.harness.compose("k");
    EXPECT_EQ(w.text(), "ak");
    EXPECT_EQ(w.view().marked_range, (Marked{{1, 2}}));
    w.harness.compose(KA);
    EXPECT_EQ(w.text(), "a" + KA);
    EXPECT_EQ(w.view().marked_range, (Marked{{1, 4}}));
    EXPECT_EQ(w.cursor(), 4u);
    EXPECT_TRUE(w.view().history().empty()) << "composition updates are no undo steps";

    w.harness.commit(KA);
    EXPECT_EQ(w.text(), "a" + KA);
    EXPECT_FALSE(w.view().marked_range);
    EXPECT_EQ(w.cursor(), 4u);
    ASSERT_EQ(w.view().history().size(), 1u);
    EXPECT_EQ(w.view().newest_snapshot_text(), "a" + KA) << "taken just before the commit";
    ASSERT_TRUE(w.events().back().changed());
    EXPECT_EQ(*w.events().back().changed()->text, "a" + KA);
}

// A composition updated to the empty string takes its text out again, while unmark_text keeps
// whatever is composed.
TEST(EditorInput, CancellingACompositionRemovesItsText) {
    EditorWindow w("ab");
    w.select(1, 1);
    w.harness.compose("k");
    w.harness.compose("");
    EXPECT_EQ(w.text(), "ab");
    EXPECT_FALSE(w.view().marked_range);

    w.harness.compose(KA);
    w.update(
        [&](EditorView& v, ui::Context<EditorView>& cx) { v.unmark_text(w.harness.window(), cx); });
    EXPECT_EQ(w.text(), "a" + KA + "b") << "unmarking keeps the composed text";
    EXPECT_FALSE(w.view().marked_range);
}

// The composition replaces the selected "world"; after two undos the text and the 6..11 selection
// from before it are back.
TEST(EditorInput, CompositionOverASelectionCanBeUndone) {
    EditorWindow w("hello world");
    w.select(6, 11);
    w.harness.compose("k");
    w.harness.compose(KA);
    EXPECT_EQ(w.text(), "hello " + KA);
    w.harness.commit(KA);
    w.harness.key("ctrl-z");
    w.harness.key("ctrl-z");
    EXPECT_EQ(w.text(), "hello world");
    EXPECT_EQ(w.anchor(), 6u);
    EXPECT_EQ(w.cursor(), 11u);
}

// In "a" + EMOJI + "b" the bytes are a 0, emoji 1..5, b 5..6, and the UTF-16 units are a 0, emoji
// 1..3, b 3..4, so the byte selection 1..5 is reported as units {1, 3}.
TEST(EditorInput, ReportsAndTakesUtf16Positions) {
    EditorWindow w("a" + EMOJI + "b");
    ui::Window& window = w.harness.window();
    w.select(1, 5);
    w.update([&](EditorView& v, ui::Context<EditorView>& cx) {
        EXPECT_EQ(v.selected_text_range(window, cx), (ui::Utf16Selection{{1, 3}, false}));
        std::optional<ui::Utf16Range> adjusted;
        // Offset 2 falls inside the emoji's pair and counts as after it.
        EXPECT_EQ(v.text_for_range({2, 99}, adjusted, window, cx), "b");
        // The end 99 is cut to the text's 4 units, and the start moved past the pair to 3.
        EXPECT_EQ(adjusted, (ui::Utf16Range{3, 4}));
        // Units 0..3 take the whole emoji, 5 bytes.
        EXPECT_EQ(v.text_for_range({0, 3}, adjusted, window, cx), "a" + EMOJI);
    });
    w.select(5, 5);
    // From the collapsed caret at 5, one shift-left crosses the whole emoji to 1; with the caret
    // before the anchor, the selection is reported reversed.
    w.harness.key("shift-left");
    w.update([&](EditorView& v, ui::Context<EditorView>& cx) {
        EXPECT_EQ(v.selected_text_range(window, cx), (ui::Utf16Selection{{1, 3}, true}));
        // Units {3, 4} are "b"; replacing it with the 3-byte KA puts the caret at 5 + 3 = 8.
        v.replace_text_in_range(ui::Utf16Range{3, 4}, KA, window, cx);
    });
    EXPECT_EQ(w.text(), "a" + EMOJI + KA);
    EXPECT_EQ(w.cursor(), 8u);

    // A composition's own selection counts UTF-16 units of the composed text.
    w.update([&](EditorView& v, ui::Context<EditorView>& cx) {
        // Units 1..3 are the emoji. KA and NA are one unit each, so the composed text's own
        // selection {1, 2} is NA, bytes 4..7, while the marked range covers both characters, units
        // {1, 3}.
        v.replace_and_mark_text_in_range(ui::Utf16Range{1, 3}, KA + NA, ui::Utf16Range{1, 2},
                                         window, cx);
        EXPECT_EQ(v.marked_text_range(window, cx), (ui::Utf16Range{1, 3}));
    });
    EXPECT_EQ(w.text(), "a" + KA + NA + KA);
    EXPECT_EQ(w.anchor(), 4u);
    EXPECT_EQ(w.cursor(), 7u);
}

// Positions deep in a long mixed text, before and after edits, agree with a plain walk over
// its characters.
TEST(EditorInput, ConvertsPositionsInLongTexts) {
    // Every third piece starts with multi-byte characters, so byte and unit offsets drift further
    // apart the deeper into the text.
    std::string text;
    for (int i = 0; i < 300; ++i) text += i % 3 ? "ascii " : KA + EMOJI + "Ã©" + " ";
    EditorWindow w(text);
    ui::Window& window = w.harness.window();
    const auto check = [&](EditorView& v, ui::Context<EditorView>& cx) {
        const std::string& all = v.text();
        // Every 7th byte, floored to a character boundary, must be reported as the library's
        // UTF-16 offset, and that unit must come back unchanged as the adjusted start.
        for (std::size_t byte = 0; byte <= all.size(); byte += 7) {
            const std::size_t b = morva_types::utf8::floor_boundary(all, byte);
            v.cursor = v.anchor = b;
            const std::size_t units = v.selected_text_range(window, cx)->range.start;
            ASSERT_EQ(units, morva_types::utf8::utf8_to_utf16_offset(all, b)) << b;
            std::optional<ui::Utf16Range> adjusted;
            v.text_for_range({units, units}, adjusted, window, cx);
            ASSERT_EQ(adjusted->start, units) << b;
        }
        // The prefix taken for units 0..n must be as many bytes as the library's conversion of n
        // gives.
        for (std::size_t units = 0; units < 1700; units += 5) {
            std::optional<ui::Utf16Range> adjusted;
            const std::string before = *v.text_for_range({0, units}, adjusted, window, cx);
            ASSERT_EQ(before.size(), morva_types::utf8::utf16_to_utf8_offset(all, units)) << units;
        }
    };
    w.update(check);
    // A conversion is made before the edits; the same checks then run after inserting an emoji at
    // byte 600 and after deleting bytes 1200..1300.
    w.update([&](EditorView& v, ui::Context<EditorView>& cx) {
        v.cursor = v.anchor = 1000;
        (void)v.selected_text_range(window, cx);
        v.replace_range(600, 600, EMOJI, cx);
        check(v, cx);
        v.replace_range(1200, 1300, "", cx);
        check(v, cx);
    });
}

// Caret 4 in "ab\ncd" is after 'c' on the second line: its rectangle lies past X0 but within three
// characters, at the second line's top, and is one line high.
TEST(EditorInput, TheCandidateWindowSitsAtTheCaret) {
    EditorWindow w("ab\ncd");
    w.select(4, 4);
    const auto state = w.harness.input_method_state();
    EXPECT_TRUE(state.enabled);
    const ui::Bounds caret = state.cursor_rectangle;
    EXPECT_GT(caret.origin.x, EditorWindow::X0);
    EXPECT_LT(caret.origin.x, EditorWindow::X0 + 3 * EditorWindow::CHAR);
    EXPECT_FLOAT_EQ(caret.origin.y, EditorWindow::TOP + EditorWindow::LINE);
    EXPECT_FLOAT_EQ(caret.size.height, EditorWindow::LINE);

    w.update([&](EditorView& v, ui::Context<EditorView>& cx) {
        const ui::Bounds bounds = **v.last_bounds;
        EXPECT_EQ(v.bounds_for_range({3, 3}, bounds, w.harness.window(), cx)->origin.x,
                  EditorWindow::X0)
            << "a line's start is at the text origin";
        // point(1, 1) is one pixel right of the left edge of 'd', so the nearest boundary is
        // offset 4.
        EXPECT_EQ(v.character_index_for_point(EditorWindow::point(1, 1), w.harness.window(), cx),
                  4u);
    });
}

// After the blur the frame is drawn again, so input is no longer enabled and the composition
// leaves the text as it was.
TEST(EditorInput, NothingIsReportedWithoutFocus) {
    EditorWindow w("ab");
    w.harness.window().blur();
    w.harness.draw(true);
    EXPECT_FALSE(w.harness.input_method_state().enabled);
    w.harness.compose("k");
    EXPECT_EQ(w.text(), "ab");
}

// The editor is never placed in the window, so it has no layout: a point maps to offset 0 and a
// range has no bounds.
TEST(EditorInput, PositionsBeforeTheFirstLayoutAreZero) {
    ui::testing::Harness h;
    const auto editor = h.app().new_entity<EditorView>(
        [](ui::Context<EditorView>& cx) { return EditorView("text", cx); });
    struct Blank {
        ui::AnyElement render(ui::Window&, ui::Context<Blank>&) { return ui::div(); }
    };
    h.open<Blank>({100, 100}, [](ui::Context<Blank>&) { return Blank{}; });
    editor.update(h.app(), [&](EditorView& v, ui::Context<EditorView>& cx) {
        EXPECT_EQ(v.character_index_for_point({50, 50}, h.window(), cx), 0u);
        EXPECT_FALSE(v.bounds_for_range({0, 0}, {{0, 0}, {100, 100}}, h.window(), cx));
    });
}

}  // namespace
}  // namespace quillora_desk::editor_view
