#include <gtest/gtest.h>

#include <string>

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
