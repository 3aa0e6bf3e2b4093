// Vertical scroll containers, their handles and wheel deltas.

#include <gtest/gtest.h>

#include "ui/tests/test_support.hpp"

namespace {

using ui::div;

ui::AnyElement list(int rows, std::optional<ui::ScrollHandle> handle) {
    auto scroller = div().id("list").w(100).h(100).p(10).overflow_y_scroll();
    if (handle) scroller.track_scroll(*handle);
    for (int i = 0; i < rows; ++i)
        scroller.child(div().id("row").h(40).bg(i % 2 ? ui::rgb(0xff0000) : ui::rgb(0x0000ff)));
    return div().size_full().child(std::move(scroller));
}

TEST(Scroll, WheelMovesTheContentWithinItsRange) {
    ui::testing::Harness h;
    ui::ScrollHandle handle;
    ui_test::open_tree(h, {200, 200}, [&] { return list(10, handle); });
    // Ten rows of 40 and padding of 10 at both ends: 420 of content in a box of 100.
    EXPECT_EQ(handle.max_offset(), (ui::Size{0, 320}));
    h.scroll({50, 50}, ui::ScrollDelta::lines({0, -1}));
    EXPECT_FLOAT_EQ(handle.offset().y, -40);
    EXPECT_FLOAT_EQ(h.bounds("row", 0).origin.y, 10 - 40);
    h.scroll({50, 50}, ui::ScrollDelta::pixels({0, -1000}));
    EXPECT_FLOAT_EQ(handle.offset().y, -320);
    h.scroll({50, 50}, ui::ScrollDelta::lines({0, 3}));
    EXPECT_FLOAT_EQ(handle.offset().y, -200);
    // Outside the container nothing scrolls.
    h.scroll({150, 150}, ui::ScrollDelta::lines({0, 3}));
    EXPECT_FLOAT_EQ(handle.offset().y, -200);
}

TEST(Scroll, TheApplicationSetsTheOffsetAndTheLayoutClampsIt) {
    ui::testing::Harness h;
    ui::ScrollHandle handle;
    ui_test::open_tree(h, {200, 200}, [&] { return list(10, handle); });
    handle.set_offset({0, -0.5f * handle.max_offset().height});
    h.window().refresh();
    h.run_until_parked();
    EXPECT_FLOAT_EQ(h.bounds("row", 0).origin.y, 10 - 160);
    handle.set_offset({0, -5000});
    h.window().refresh();
    h.run_until_parked();
    EXPECT_FLOAT_EQ(handle.offset().y, -320);
    // Content shorter than the box does not scroll.
    ui::ScrollHandle short_handle;
    ui_test::open_tree(h, {200, 200}, [&] { return list(1, short_handle); });
    h.scroll({50, 50}, ui::ScrollDelta::lines({0, -3}));
    EXPECT_FLOAT_EQ(short_handle.offset().y, 0);
}

TEST(Scroll, OffsetPersistsByElementIdWithoutAHandle) {
    ui::testing::Harness h;
    int extra = 0;
    ui_test::open_tree(h, {200, 200}, [&] { return list(10 + extra, std::nullopt); });
    h.scroll({50, 50}, ui::ScrollDelta::lines({0, -2}));
    extra = 5;  // a changed tree under the same ids keeps its offset
    h.window().refresh();
    h.run_until_parked();
    EXPECT_FLOAT_EQ(h.bounds("row", 0).origin.y, 10 - 80);
}

TEST(Scroll, ClipsTheContentToThePaddingBox) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {200, 200}, [&] { return list(10, std::nullopt); });
    auto frame = h.render();
    EXPECT_EQ(frame.pixel(50, 95), 0xff0000ffu);   // the third row (blue), inside the padding box
    EXPECT_EQ(frame.pixel(50, 105), 0xffffffffu);  // below the box: clipped
}

// The wheel goes along the chain under the pointer: handlers first, then the innermost
// container that can still move; a handler that stops propagation keeps every container still.
TEST(Scroll, WheelMovesTheInnermostContainerThatCanMoveUnlessAHandlerStopsIt) {
    ui::testing::Harness h;
    ui::ScrollHandle outer, inner;
    int heard = 0;
    bool stop = false;
    ui_test::open_tree(h, {200, 200}, [&] {
        auto rows = div().id("inner").h(60).overflow_y_scroll().track_scroll(inner).on_scroll_wheel(
            [&](const ui::ScrollWheelEvent&, ui::Window& w, ui::App&) {
                ++heard;
                if (stop) w.stop_propagation();
            });
        for (int i = 0; i < 5; ++i) rows.child(div().h(40).bg(ui::rgb(0x0000ff)));
        return div().size_full().child(div()
                                           .w(100)
                                           .h(100)
                                           .overflow_y_scroll()
                                           .track_scroll(outer)
                                           .child(std::move(rows))
                                           .child(div().h(200)));
    });
    const ui::Point over_inner{50, 10};
    h.scroll(over_inner, ui::ScrollDelta::pixels({0, -1000}));
    EXPECT_FLOAT_EQ(inner.offset().y, -140);
    EXPECT_FLOAT_EQ(outer.offset().y, 0);
    h.scroll(over_inner, ui::ScrollDelta::lines({0, -1}));  // the inner one is at its end
    EXPECT_FLOAT_EQ(inner.offset().y, -140);
    EXPECT_FLOAT_EQ(outer.offset().y, -40);
    stop = true;
    h.scroll(over_inner, ui::ScrollDelta::lines({0, 1}));
    EXPECT_FLOAT_EQ(inner.offset().y, -140);
    EXPECT_FLOAT_EQ(outer.offset().y, -40);
    EXPECT_EQ(heard, 3);
}

// A scroller of its own for wide content inside a vertical one: sideways wheels move it, and so
// does the vertical wheel with Shift; the plain vertical wheel goes on to the outer scroller.
TEST(Scroll, ASidewaysScrollerTakesSidewaysWheelsAndShift) {
    ui::testing::Harness h;
    ui::ScrollHandle outer, wide;
    ui_test::open_tree(h, {200, 200}, [&] {
        return div().size_full().child(
            div()
                .w(100)
                .h(100)
                .overflow_y_scroll()
                .track_scroll(outer)
                .child(div().overflow_x_scroll().track_scroll(wide).child(div().w(500).h(40)))
                .child(div().h(300)));
    });
    EXPECT_EQ(wide.max_offset(), (ui::Size{400, 0}));
    const ui::Point over_wide{50, 20};
    h.scroll(over_wide, ui::ScrollDelta::pixels({-100, 0}));
    EXPECT_FLOAT_EQ(wide.offset().x, -100);
    h.scroll(over_wide, ui::ScrollDelta::lines({0, -1}), {.shift = true});
    EXPECT_FLOAT_EQ(wide.offset().x, -140);
    EXPECT_FLOAT_EQ(outer.offset().y, 0);
    h.scroll(over_wide, ui::ScrollDelta::lines({0, -1}));
    EXPECT_FLOAT_EQ(wide.offset().x, -140);
    EXPECT_FLOAT_EQ(outer.offset().y, -40);
}

}  // namespace
