#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "morva-types/src/utf8.hpp"
#include "src/editor_view/tests/editor_test_support.hpp"

namespace quillora_desk::editor_view {
namespace {

using testing::EditorWindow;

TEST(EditorMouse, ClicksPlaceTheCaretAndSelectLines) {
    EditorWindow w("first line\n\nthird");
    w.harness.window().blur();
    w.harness.click_at(EditorWindow::point(0, 3));
    EXPECT_EQ(w.cursor(), 3u);
    EXPECT_EQ(w.anchor(), 3u);
    EXPECT_FALSE(w.view().is_selecting) << "the release ends the drag";
    EXPECT_TRUE(w.view().focus_handle.is_focused(w.harness.window())) << "a click focuses";

    struct Case {
        ui::Point at;
        std::size_t cursor, anchor;
    };
    const Case cases[] = {
        {EditorWindow::point(0, 3.6f), 4, 4},  // right of a character's middle
        {EditorWindow::point(0, -4), 0, 0},    // left of the text
        {EditorWindow::point(0, 40), 10, 10},  // right of the text
        {{EditorWindow::X0 + 28, 5}, 3, 3},    // above the first line
        {EditorWindow::point(2, 2), 14, 14},
        {EditorWindow::point(9, 2), 14, 14},  // below the last line
    };
    for (const Case& c : cases) {
        w.harness.advance(std::chrono::milliseconds(1000));
        w.harness.click_at(c.at);
        EXPECT_EQ(w.cursor(), c.cursor) << c.at.x << "," << c.at.y;
        EXPECT_EQ(w.anchor(), c.anchor) << c.at.x << "," << c.at.y;
    }
}

// Character boundaries of `text` from `from` to `to`, both included.
std::vector<std::size_t> boundaries(const std::string& text, std::size_t from, std::size_t to) {
    std::vector<std::size_t> out;
    for (std::size_t pos = from; pos < to; pos += morva_types::utf8::decode(text, pos).len) {
        out.push_back(pos);
    }
    out.push_back(to);
    return out;
}

// A click lands on the character boundary nearest the point by the glyphs as they are painted:
// in a monospaced Latin line (where a space is as wide as a letter), in Chinese, in a line mixing
// both, right to left in Hebrew, and never between a letter and its combining mark.
TEST(EditorMouse, ClicksLandOnTheNearestPaintedBoundaryInEveryScript) {
    const std::string latin = "The quick brown fox jumps over the lazy dog";
    const std::string cjk = "\u6211\u4eec\u5728\u7f16\u8f91\u5668\u91cc\u5199\u4f5c";
    const std::string mixed = "Qt \u7684 cursorToX \u7ed9\u51fa x \u4f4d\u7f6e";
    const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd";
    const std::string text = latin + "\n" + cjk + "\n" + mixed + "\n" + hebrew;
    EditorWindow w(text);
    const auto click_lands = [&](ui::Point at, std::size_t expected) {
        w.harness.advance(std::chrono::milliseconds(1000));  // no double click
        w.harness.click_at(at);
        EXPECT_EQ(w.cursor(), expected) << "at x " << at.x;
    };
    for (const std::size_t column : {5, 10, 20, 30, 40}) {
        for (const float dx : {-2.f, 0.f, 2.f}) {
            const ui::Point at = w.painted_at(column);
            click_lands({at.x + dx, at.y}, column);
        }
    }
    std::size_t start = latin.size() + 1;
    for (const std::string* line : {&cjk, &mixed, &hebrew}) {
        for (const std::size_t b : boundaries(text, start, start + line->size())) {
            const ui::Point at = w.painted_at(b);
            for (const float dx : {-2.f, 2.f}) click_lands({at.x + dx, at.y}, b);
        }
        start += line->size() + 1;
    }
}

TEST(EditorMouse, AClickNeverSplitsALetterFromItsMarks) {
    // "e" and a combining acute accent (bytes 3 to 6) show as one letter.
    const std::string text = "cafe\u0301 au lait";
    EditorWindow w(text);
    const float before = w.painted_at(3).x, after = w.painted_at(6).x;
    ASSERT_GT(after, before + 4);
    for (float x = before; x <= after; x += 1) {
        w.harness.advance(std::chrono::milliseconds(1000));
        w.harness.click_at({x, w.painted_at(3).y});
        const std::size_t expected = x < (before + after) / 2 ? 3 : 6;
        EXPECT_EQ(w.cursor(), expected) << x;
    }
}

TEST(EditorMouse, DoubleAndTripleClicksSelectTheLogicalLine) {
    EditorWindow w("first line\n\nthird");
    for (int clicks = 2; clicks <= 3; ++clicks) {
        w.harness.advance(std::chrono::milliseconds(1000));
        w.select(0, 0);
        for (int i = 0; i < clicks; ++i) w.harness.click_at(EditorWindow::point(0, 2));
        EXPECT_EQ(w.anchor(), 0u) << clicks;
        EXPECT_EQ(w.cursor(), 10u) << clicks;
    }
    w.harness.advance(std::chrono::milliseconds(1000));
    w.harness.click_at(EditorWindow::point(1, 0));
    w.harness.click_at(EditorWindow::point(1, 0));
    EXPECT_EQ(w.anchor(), 11u) << "an empty line gives an empty selection";
    EXPECT_EQ(w.cursor(), 11u);
}

TEST(EditorMouse, DragsExtendTheSelectionWhileTheButtonIsHeld) {
    const float bar = 40;
    // No spaces: they are estimated narrower than other characters.
    EditorWindow w("dragacrossthisline\nandthenext", {800, 600}, bar);
    const auto at = [&](float line, float column) {
        ui::Point p = EditorWindow::point(line, column);
        p.y += bar;
        return p;
    };
    const ui::Point outside = w.harness.bounds("status").center();
    w.harness.mouse_down(at(0, 2));
    w.harness.mouse_move(at(0, 9));
    EXPECT_EQ(w.anchor(), 2u);
    EXPECT_EQ(w.cursor(), 9u);
    // Out over the status bar and back with the button still down: the drag goes on.
    w.harness.mouse_move(outside);
    w.harness.mouse_move(at(1, 3));
    EXPECT_EQ(w.anchor(), 2u);
    EXPECT_EQ(w.cursor(), 22u);
    w.harness.mouse_up(at(1, 3));
    EXPECT_FALSE(w.view().is_selecting);
    w.harness.mouse_move(at(1, 8));
    EXPECT_EQ(w.cursor(), 22u) << "after the release, moves no longer select";

    // Released over the status bar, which the editor never hears of: the first move back over
    // the editor, with no button down, ends the drag and leaves the selection as it was.
    w.harness.mouse_down(at(0, 1));
    w.harness.mouse_move(at(0, 5));
    w.harness.mouse_move(outside);
    w.harness.mouse_up(outside);
    EXPECT_TRUE(w.view().is_selecting);
    w.harness.mouse_move(at(1, 8));
    EXPECT_FALSE(w.view().is_selecting);
    EXPECT_EQ(w.anchor(), 1u);
    EXPECT_EQ(w.cursor(), 5u);
    w.harness.mouse_move(at(1, 2));
    EXPECT_EQ(w.cursor(), 5u);
}

TEST(EditorMouse, WheelScrollsWithinTheRangeAndReportsTheFraction) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line\n";
    const float bar = 40;
    EditorWindow w(text, {800, 600}, bar);
    const ui::Point over = {400, 300};
    const float total = w.view().total_height();
    EXPECT_FLOAT_EQ(total, 101 * 25.5f);
    // The pane is the window less both bars; its text starts 32 below its top.
    const float range = total - (600 - 2 * bar - EditorWindow::TOP);

    w.harness.scroll(over, ui::ScrollDelta::lines({0, -3}));
    EXPECT_FLOAT_EQ(w.view().scroll_y, 120);
    ASSERT_FALSE(w.events().empty());
    ASSERT_TRUE(w.events().back().scrolled());
    EXPECT_FLOAT_EQ(w.events().back().scrolled()->fraction, 120 / range);

    w.harness.scroll(over, ui::ScrollDelta::pixels({0, 50}));
    EXPECT_FLOAT_EQ(w.view().scroll_y, 70);
    w.harness.scroll(over, ui::ScrollDelta::pixels({0, -100000}));
    EXPECT_FLOAT_EQ(w.view().scroll_y, range);
    EXPECT_FLOAT_EQ(w.events().back().scrolled()->fraction, 1);
    // Scrolled to the end, the last line ends at the pane's bottom edge.
    const VLine& last = w.view().layout->vlines.back();
    EXPECT_FLOAT_EQ(bar + EditorWindow::TOP + last.y + last.height - w.view().scroll_y, 600 - bar);

    w.harness.scroll(over, ui::ScrollDelta::lines({0, 1000}));
    EXPECT_EQ(w.view().scroll_y, 0);
    EXPECT_EQ(w.events().back().scrolled()->fraction, 0);
}

TEST(EditorMouse, ShortTextDoesNotScroll) {
    EditorWindow w("short");
    w.harness.scroll({400, 300}, ui::ScrollDelta::lines({0, -3}));
    EXPECT_EQ(w.view().scroll_y, 0);
    ASSERT_EQ(w.events().size(), 1u) << "the fraction is sent even when nothing moved";
    EXPECT_EQ(w.events().back().scrolled()->fraction, 0);
}

}  // namespace
}  // namespace quillora_desk::editor_view
