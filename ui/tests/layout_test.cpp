// Flex layout against boxes computed by hand.

#include <gtest/gtest.h>

#include <ostream>

#include "ui/tests/test_support.hpp"

namespace {

using ui::Bounds;
using ui::div;

void expect_box(const ui::testing::Harness& h, const char* id, Bounds expected) {
    // Each component is compared separately with a float tolerance and tagged with the id, so a
    // failure names the box and the coordinate.
    Bounds b = h.bounds(id);
    EXPECT_FLOAT_EQ(b.origin.x, expected.origin.x) << id;
    EXPECT_FLOAT_EQ(b.origin.y, expected.origin.y) << id;
    EXPECT_FLOAT_EQ(b.size.width, expected.size.width) << id;
    EXPECT_FLOAT_EQ(b.size.height, expected.size.height) << id;
}

struct Case {
    const char* name;
    std::function<ui::AnyElement()> tree;
    // Expected bounds per element id, in window coordinates.
    std::vector<std::pair<const char*, Bounds>> boxes;
};

// Shown by the test runner in place of the case's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FlexLayout : public ::testing::TestWithParam<Case> {};

TEST_P(FlexLayout, PlacesBoxes) {
    ui::testing::Harness h;
    // Every case lays out in a 400 × 300 window.
    ui_test::open_tree(h, {400, 300}, GetParam().tree);
    for (const auto& [id, box] : GetParam().boxes) expect_box(h, id, box);
}

const Case kCases[] = {
    {"row_padding_gap_and_stretch",
     [] {
         // Padding 10 leaves a 280 × 80 content box at (10, 10). b comes after a plus the 5 gap,
         // at x 65, and with no height of its own it stretches to 80.
         return div().size_full().child(div()
                                            .id("row")
                                            .flex()
                                            .w(300)
                                            .h(100)
                                            .p(10)
                                            .gap(5)
                                            .child(div().id("a").w(50).h(20))
                                            .child(div().id("b").w(30)));
     },
     {{"row", {{0, 0}, {300, 100}}}, {"a", {{10, 10}, {50, 20}}}, {"b", {{65, 10}, {30, 80}}}}},
    {"grow_shares_the_free_space",
     [] {
         // 200 is free after "fixed". g1 takes one share and g2 three, both from basis 0, so 50
         // and 150; the row's cross size of 10 is stretched into each.
         return div().child(div()
                                .flex()
                                .w(300)
                                .h(10)
                                .child(div().id("fixed").w(100))
                                .child(div().id("g1").flex_1())
                                .child(div().id("g2").flex_grow(3).flex_basis(0)));
     },
     {{"fixed", {{0, 0}, {100, 10}}}, {"g1", {{100, 0}, {50, 10}}}, {"g2", {{150, 0}, {150, 10}}}}},
    {"shrink_by_basis",
     [] {
         // 200 of basis in 100 of room: a gives up 100 × 80 / 200 = 40 and b gives up 60.
         return div().child(
             div().flex().w(100).h(10).child(div().id("a").w(80)).child(div().id("b").w(120)));
     },
     // Overflow 100 is taken in proportion to the bases 80 : 120.
     {{"a", {{0, 0}, {40, 10}}}, {"b", {{40, 0}, {60, 10}}}}},
    {"automatic_minimum_stops_shrinking",
     [] {
         // Each child would lose 30 of the 60 overflow and end at 50. "content" stops at 70, and
         // the 20 it can no longer give comes out of "zero".
         return div().child(div()
                                .flex()
                                .w(100)
                                .h(10)
                                .child(div().id("content").w(80).child(div().w(70).h(1)))
                                .child(div().id("zero").w(80).min_w(0).child(div().w(70).h(1))));
     },
     // "content" cannot go below its 70 wide child; "zero" takes the rest.
     {{"content", {{0, 0}, {70, 10}}}, {"zero", {{70, 0}, {30, 10}}}}},
    {"column_centred",
     [] {
         // The items take 20 + 10 + 30 = 60 of the 200 height, which leaves 70 above. b starts
         // after a and its margin, at 100, and each is centred across: (200 − 40) / 2 = 80 and
         // (200 − 60) / 2 = 70.
         return div().child(div()
                                .flex()
                                .flex_col()
                                .w(200)
                                .h(200)
                                .justify_center()
                                .items_center()
                                .child(div().id("a").w(40).h(20))
                                .child(div().id("b").w(60).h(30).mt(10)));
     },
     {{"a", {{80, 70}, {40, 20}}}, {"b", {{70, 100}, {60, 30}}}}},
    {"justify_between_and_end",
     [] {
         // 70 free px split into two gaps of 35 put m at 45 and r at 90. The second row stacks at
         // y 10, and items_end sets e at 10 + 10 − 4 = 16.
         return div()
             .child(div()
                        .flex()
                        .w(100)
                        .h(10)
                        .justify_between()
                        .child(div().id("l").w(10))
                        .child(div().id("m").w(10))
                        .child(div().id("r").w(10)))
             .child(div().flex().w(100).h(10).justify_end().items_end().child(
                 div().id("e").w(10).h(4)));
     },
     {{"l", {{0, 0}, {10, 10}}},
      {"m", {{45, 0}, {10, 10}}},
      {"r", {{90, 0}, {10, 10}}},
      {"e", {{90, 16}, {10, 4}}}}},
    {"wrap_into_lines",
     [] {
         // a, the gap and b make 90, which fits in 100; c would reach 140, so it wraps. The first
         // line is 20 tall (b), and the gap puts c at 30.
         return div().child(div()
                                .flex()
                                .flex_wrap()
                                .w(100)
                                .gap(10)
                                .child(div().id("a").w(40).h(10))
                                .child(div().id("b").w(40).h(20))
                                .child(div().id("c").w(40).h(10)));
     },
     {{"a", {{0, 0}, {40, 10}}}, {"b", {{50, 0}, {40, 20}}}, {"c", {{0, 30}, {40, 10}}}}},
    {"absolute_inside_the_padding_box",
     [] {
         // Absolute children are placed against the padding box, inside the 2 border and ignoring
         // the 10 padding: (2, 2) sized 196 × 96. tip lands at (−4 + 2, 34 + 2), and corner at 2 +
         // 196 − 10 = 188.
         return div().child(
             div()
                 .id("p")
                 .relative()
                 .w(200)
                 .h(100)
                 .p(10)
                 .border(2)
                 .child(div().id("fill").absolute().inset_0())
                 .child(div().id("tip").absolute().top(34).left(-4).w(20).h(5))
                 .child(div().id("corner").absolute().right(0).bottom(0).w(10).h(10)));
     },
     {{"fill", {{2, 2}, {196, 96}}},
      {"tip", {{-2, 36}, {20, 5}}},
      {"corner", {{188, 88}, {10, 10}}}}},
    {"block_stacks_at_full_width",
     [] {
         // Padding 4 leaves 112 of width. b starts at 4 + 10 + 6 = 20 and loses 10 on each side,
         // so it is 92 wide from x 14.
         return div()
             .w(120)
             .p(4)
             .child(div().id("a").h(10))
             .child(div().id("b").h(20).mt(6).mx(10));
     },
     {{"a", {{4, 4}, {112, 10}}}, {"b", {{14, 20}, {92, 20}}}}},
    {"percent_sizes_and_max",
     [] {
         // Percentages resolve against 300 × 200. "capped" asks for the full 300, is held to 100,
         // and stacks below half at y 50.
         return div()
             .w(300)
             .h(200)
             .child(div().id("half").w(ui::relative(0.5)).h(ui::relative(0.25)))
             .child(div().id("capped").w_full().max_w(100).h(10));
     },
     {{"half", {{0, 0}, {150, 50}}}, {"capped", {{0, 50}, {100, 10}}}}},
    {"content_sized_row",
     [] {
         // The height is the taller child, 9, plus 3 padding top and bottom, 15; the width fills
         // the 400 window.
         return div().child(
             div().id("row").flex().p(3).gap(4).child(div().w(10).h(7)).child(div().w(20).h(9)));
     },
     // The row is a block child, so it is as wide as its parent; its height
     // comes from the tallest child.
     {{"row", {{0, 0}, {400, 15}}}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FlexLayout, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The conditional step may hand the builder back by reference or as a new value; either way
// the chain goes on with a builder that holds what the step added.
TEST(Builders, WhenKeepsWhatItsStepReturnsByReferenceOrByValue) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {400, 300}, [] {
        // Takes the builder by value and returns a new one.
        auto by_value = [](ui::Div d) { return std::move(d).w(40).h(10); };
        auto by_reference = [](ui::Div&& d) -> ui::Div&& { return std::move(d).w(50).h(10); };
        return div()
            .child(div().id("value").when(true, by_value).h(20))
            .child(div().id("reference").when(true, by_reference).h(20))
            .child(div().id("skipped").w(30).when(false, by_value).h(20));
    });
    expect_box(h, "value", {{0, 0}, {40, 20}});
    expect_box(h, "reference", {{0, 20}, {50, 20}});
    expect_box(h, "skipped", {{0, 40}, {30, 20}});
}

TEST(TextLayout, WrapsAtTheContainerWidthAndSizesByLineHeight) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {400, 300}, [] {
        return div()
            .child(
                div().id("wide").w(1000).text_size(20).line_height(30).child("one two three four"))
            .child(
                div().id("narrow").w(60).text_size(20).line_height(30).child("one two three four"))
            .child(div().id("nowrap").w(60).text_size(20).line_height(30).whitespace_nowrap().child(
                "one two three"));
    });
    EXPECT_FLOAT_EQ(h.bounds("wide").size.height, 30);
    // At 60 px every word needs its own line.
    EXPECT_FLOAT_EQ(h.bounds("narrow").size.height, 120);
    EXPECT_FLOAT_EQ(h.bounds("nowrap").size.height, 30);
}

TEST(TextLayout, RowItemsAlignOnTheirBaselines) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {400, 300}, [] {
        return div().child(div()
                               .flex()
                               .items_baseline()
                               .child(div().id("small").text_size(10).line_height(10).child("x"))
                               .child(div().id("big").text_size(30).line_height(60).child("x")));
    });
    Bounds small = h.bounds("small"), big = h.bounds("big");
    ASSERT_GT(big.size.height, small.size.height);
    // Each text's baseline sits at (lh − a − d) / 2 + a; aligning them moves
    // the small one down by the difference.
    EXPECT_GT(small.origin.y, big.origin.y + 20);
    EXPECT_LT(small.origin.y, big.origin.y + 40);
}

// A baseline the element states itself: a canvas's, or a text's that should line up with others
// whatever its own face.
TEST(TextLayout, AStatedBaselineIsWhatTheRowAlignsOn) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {400, 300}, [] {
        return div().child(
            div()
                .id("row")
                .flex()
                .items_baseline()
                .child(ui::styled_text("x", {}).id("text").text_size(10).h(20).baseline(15))
                .child(ui::canvas([](Bounds, ui::Window&, ui::App&) {},
                                  [](Bounds, ui::Window&, ui::App&) {})
                           .id("tall")
                           .w(10)
                           .h(50)
                           .baseline(35))
                .child(ui::canvas([](Bounds, ui::Window&, ui::App&) {},
                                  [](Bounds, ui::Window&, ui::App&) {})
                           .id("bottom")
                           .w(10)
                           .h(10)));
    });
    const Bounds row = h.bounds("row");
    // tall's stated baseline, 35, is the deepest, so tall sits at the top and the row's baseline
    // is 35 below it.
    EXPECT_FLOAT_EQ(h.bounds("tall").origin.y, row.origin.y);
    // text's baseline of 15 has to reach 35, so text starts 20 down.
    EXPECT_FLOAT_EQ(h.bounds("text").origin.y, row.origin.y + 35 - 15);
    // Without one a canvas's baseline is its bottom edge.
    EXPECT_FLOAT_EQ(h.bounds("bottom").bottom(), row.origin.y + 35);
    // tall's 50 exceeds text (20 + 20 = 40) and bottom (25 + 10 = 35).
    EXPECT_FLOAT_EQ(row.size.height, 50);
}

TEST(TextLayout, FlexTitleShrinksOnlyWithMinWidthZero) {
    ui::testing::Harness h;
    std::string long_title(60, 'W');
    ui_test::open_tree(h, {400, 300}, [long_title] {
        return div()
            .child(div().flex().w(100).child(
                div().id("auto").flex_1().whitespace_nowrap().child(long_title)))
            .child(div().flex().w(100).child(
                div().id("zero").flex_1().min_w(0).whitespace_nowrap().child(long_title)))
            .child(div().flex().w(100).child(
                div().id("hidden").flex_1().overflow_hidden().whitespace_nowrap().child(
                    long_title)));
    });
    // The automatic minimum is the width of the unwrapped title, so the item overflows its 100
    // wide row.
    EXPECT_GT(h.bounds("auto").size.width, 100);
    EXPECT_FLOAT_EQ(h.bounds("zero").size.width, 100);
    // overflow_hidden lets the item shrink like min_w(0) does.
    EXPECT_FLOAT_EQ(h.bounds("hidden").size.width, 100);
}

}  // namespace
