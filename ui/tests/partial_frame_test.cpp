// Frames that paint only what changed since the previous one. The harness compares every such
// frame with the same frame painted whole, so each case here only has to make a change happen;
// a case fails when the part painted again misses a pixel that changed.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <ostream>

#include "ui/src/detail/window_state.hpp"
#include "ui/tests/test_support.hpp"

namespace partial_frames {

using ui::div;

// A canvas that draws a square of `color` and counts its paints.
ui::Canvas square(ui::Hsla color, int& paints, std::uint64_t key) {
    return ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                      [color, &paints](ui::Bounds b, ui::Window& w, ui::App&) {
                          ++paints;
                          w.paint_quad(ui::fill(b, color));
                      })
        .paint_key(key)
        .w(20)
        .h(20);
}

struct ChangeCase {
    const char* name;
    std::function<ui::AnyElement(int step)> tree;  // step 0 before the change, 1 after it
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class PartialFrames : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(PartialFrames, PaintWhatAWholeFramePaints) {
    int step = 0;
    ui::testing::Harness h;
    ui_test::open_tree(h, {200, 150}, [&] { return GetParam().tree(step); });
    h.draw(true);
    step = 1;
    h.draw(true);
    step = 0;
    h.draw(true);
}

ui::AnyElement words(const char* text) {
    return div().font_family("DejaVu Sans").text_size(14).child(text);
}

const std::vector<ChangeCase> kCases = {
    ChangeCase{"text_changes",
               [](int step) -> ui::AnyElement {
                   return div()
                       .size_full()
                       .bg(ui::white())
                       .child(words(step ? "a longer line of text" : "short"));
               }},
    ChangeCase{"element_goes",
               [](int step) -> ui::AnyElement {
                   auto root = div().size_full().flex_col().child(words("stays"));
                   if (!step) root.child(div().w(50).h(30).bg(ui::rgb(0xff0000)));
                   return std::move(root).child(words("moves up"));
               }},
    ChangeCase{"background_and_shadow",
               [](int step) -> ui::AnyElement {
                   return div().size_full().p(20).child(
                       div()
                           .w(60)
                           .h(40)
                           .bg(ui::rgb(step ? 0x00ff00 : 0x0000ff))
                           .shadow({ui::BoxShadow{ui::black().opacity(0.3f), {2, 3}, 6, 1}}));
               }},
    ChangeCase{"layer_opens",
               [](int step) -> ui::AnyElement {
                   auto root = div().size_full().child(words("page"));
                   if (step)
                       root.child(ui::anchored().position({30, 30}).child(
                           div().w(80).h(50).bg(ui::rgb(0x333333)).child(words("menu"))));
                   return root;
               }},
    ChangeCase{
        "scrolled_content",
        [](int step) -> ui::AnyElement {
            auto column =
                div().id("scroller").h(100).overflow_y_scroll().flex_col().pt(step ? 0.f : 40.f);
            for (int i = 0; i < 12; ++i) column.child(words("row of the list"));
            return div().size_full().child(std::move(column));
        }},
    ChangeCase{"hidden_element", [](int step) -> ui::AnyElement {
                   auto box = div().w(40).h(40).bg(ui::rgb(0xff8800));
                   if (step) box.hidden();
                   return div().size_full().p(10).child(std::move(box));
               }}};

INSTANTIATE_TEST_SUITE_P(Cases, PartialFrames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A keyed canvas that did not change is not painted again while a neighbour changes; one whose
// key changed is.
TEST(PartialFrameCanvas, KeyedCanvasesPaintOnlyWhenTheirKeyChanges) {
    int step = 0, still = 0, changing = 0;
    ui::testing::Harness h;
    ui_test::open_tree(h, {300, 100}, [&] {
        return div()
            .size_full()
            .flex()
            .gap(50)
            .child(square(ui::rgb(0x0000ff), still, 1))
            .child(square(ui::rgb(step ? 0xff0000 : 0x00ff00), changing, 2 + step))
            .child(words(step ? "after" : "before"));
    });
    const int still_before = still, changing_before = changing;
    step = 1;
    h.draw(true);
    EXPECT_EQ(h.window().state().partial_frame_mismatches(), 0);
    // The check against a whole frame paints everything once more.
    EXPECT_EQ(still, still_before + 1);
    EXPECT_EQ(changing, changing_before + 2);
}

// A canvas in bands of 100 points, the middle one's look given by `step`.
ui::Bounds band(ui::Bounds canvas, int i) {
    return {{canvas.left(), canvas.top() + 100.f * static_cast<float>(i)},
            {canvas.size.width, 100}};
}

// A canvas in regions (the lines of a text) has only the regions that changed painted again: the
// frame paints the changed band and what overhangs it, not the whole canvas.
TEST(PartialFrameCanvas, ACanvasInRegionsPaintsAgainOnlyTheRegionsThatChanged) {
    int step = 0;
    std::vector<ui::Bounds> painted;
    ui::testing::Harness h;
    ui_test::open_tree(h, {200, 300}, [&] {
        return div().size_full().child(
            ui::canvas(
                [&step](ui::Bounds b, ui::Window& w, ui::App&) {
                    w.set_paint_key(1);
                    std::vector<ui::PaintRegion> regions;
                    for (int i = 0; i < 3; ++i) {
                        const int look = i == 1 ? i + 10 * step : i;
                        regions.push_back({band(b, i), static_cast<std::uint64_t>(look)});
                    }
                    w.set_paint_regions(std::move(regions));
                },
                [&](ui::Bounds b, ui::Window& w, ui::App&) {
                    painted.push_back(w.painted_area());
                    for (int i = 0; i < 3; ++i) {
                        const bool changed = i == 1 && step;
                        w.paint_quad(ui::fill(band(b, i), ui::rgb(changed ? 0xff0000 : 0x0000ff)));
                    }
                })
                .w(200)
                .h(300));
    });
    painted.clear();
    step = 1;
    h.draw(true);
    EXPECT_EQ(h.window().state().partial_frame_mismatches(), 0);
    ASSERT_EQ(painted.size(), 2u) << "the frame, then the whole frame it is checked against";
    EXPECT_GE(painted[0].top(), 100 - 20);
    EXPECT_LE(painted[0].bottom(), 200 + 20);
    EXPECT_EQ(painted[1].size.height, 300);
}

// The check itself sees a canvas that paints differently under the same key.
TEST(PartialFrameCanvas, ACanvasThatKeepsItsKeyButChangesIsCaught) {
    const auto lying_canvas = [] {
        int step = 0, paints = 0;
        ui::testing::Harness h;
        ui_test::open_tree(h, {100, 100}, [&] {
            return div()
                .size_full()
                .child(square(ui::rgb(step ? 0xff0000 : 0x00ff00), paints, 7))
                .child(words(step ? "b" : "a"));
        });
        step = 1;
        h.draw(true);
    };
    EXPECT_NONFATAL_FAILURE(lying_canvas(), "painted whole");
}

}  // namespace partial_frames
