// Frames whose trees change between them: the layout after the change is the one a window that
// never saw the tree before computes, wherever the previous frame's layout was taken over.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "ui/tests/test_support.hpp"

namespace layout_reuse {

using ui::div;

struct ChangeCase {
    const char* name;
    // The tree of frame `step` (0 before the change, 1 after it).
    std::function<ui::AnyElement(int step)> tree;
    // Ids may repeat in the tree; every element carrying one is compared, in order.
    std::vector<const char*> ids;
};

// gtest prints the case by this name rather than by its raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

void expect_same_boxes(const ui::testing::Harness& seen, const ui::testing::Harness& fresh,
                       const std::vector<const char*>& ids) {
    for (const char* id : ids) {
        const auto a = seen.find_all(id), b = fresh.find_all(id);
        // ASSERT returns from this helper only, so a count mismatch for one id skips its boxes
        // while the ids after it are still checked.
        ASSERT_EQ(a.size(), b.size()) << id;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].bounds.origin, b[i].bounds.origin) << id << " #" << i;
            EXPECT_EQ(a[i].bounds.size, b[i].bounds.size) << id << " #" << i;
        }
    }
}

class LayoutAcrossFrames : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(LayoutAcrossFrames, MatchesAFreshLayoutAfterTheChange) {
    const ChangeCase& c = GetParam();
    int step = 0;
    ui::testing::Harness seen;
    // The tree lambda captures step by reference, so setting step below changes what the next draw
    // builds.
    ui_test::open_tree(seen, {400, 300}, [&] { return c.tree(step); });
    seen.draw(true);  // the first frame's layout is there to be taken over
    step = 1;
    seen.draw(true);
    // The first draw after the change lays out the changed tree, and this extra draw checks that
    // the frame following it keeps that layout.
    seen.draw(true);  // and the changed one's, in the frame after

    ui::testing::Harness fresh;
    // The reference window builds the changed tree directly and never sees frame 0.
    ui_test::open_tree(fresh, {400, 300}, [&] { return c.tree(1); });
    expect_same_boxes(seen, fresh, c.ids);
}

// A paragraph of `words` words in a column 120 wide, followed by a box.
ui::AnyElement paragraph_then_box(int words) {
    // In a 120 wide column, more words wrap into more lines, which pushes "after" and whatever
    // follows it down.
    std::string text;
    for (int i = 0; i < words; ++i) text += "word ";
    return div()
        .flex()
        .flex_col()
        .w(120)
        .child(div().id("para").child(ui::text(text)))
        .child(div().id("after").h(10));
}

const ChangeCase kChangeCases[] = {
    {"text_that_grows_moves_what_follows",
     [](int step) {
         return div()
             .size_full()
             .child(paragraph_then_box(step == 0 ? 2 : 12))
             .child(div().id("same").w(50).h(5));
     },
     {"para", "after", "same"}},
    {"long_text_changed_in_its_middle",
     [](int step) {
         std::string text;
         // At step 1 only words 600 onwards change, so the first half of the long text is
         // identical between frames.
         for (int i = 0; i < 1200; ++i) text += i >= 600 && step == 1 ? "WWWW " : "word ";
         return div()
             .w(200)
             .child(div().id("long").child(ui::text(text)))
             .child(div().id("below").h(10));
     },
     {"long", "below"}},
    {"inherited_font_size_reaches_unchanged_text",
     [](int step) {
         // The size is set on the root alone; the label's own style stays the same, so only the
         // inherited value can change its measurement.
         return div()
             .text_size(step == 0 ? 12.f : 24.f)
             .child(div()
                        .id("row")
                        .flex()
                        .child(div().id("label").child("Label"))
                        .child(div().id("tail").w(10).h(10)));
     },
     {"row", "label", "tail"}},
    {"container_width_reaches_relative_children",
     [](int step) {
         // "half" is 50% of outer, 150 then 100, and "rest" wraps in what is left.
         return div().child(div()
                                .id("outer")
                                .flex()
                                .w(step == 0 ? 300.f : 200.f)
                                .child(div().id("half").w(ui::relative(0.5f)).h(10))
                                .child(div().id("rest").flex_1().child("text that wraps here")));
     },
     {"outer", "half", "rest"}},
    {"relative_padding_follows_the_parent_width",
     [](int step) {
         // The 20% left padding follows the parent width, 60 then 40, while padded stays 100 wide.
         return div()
             .w(step == 0 ? 300.f : 200.f)
             .child(
                 div().id("padded").w(100).pl(ui::relative(0.2f)).child(div().id("inner").h(10)));
     },
     {"padded", "inner"}},
    {"keyed_children_swap_places",
     [](int step) {
         // The heights differ (10 and 30), so swapping the children changes both of their offsets.
         auto a = div().id("a").h(10);
         auto b = div().id("b").h(30);
         auto col = div().flex().flex_col();
         if (step == 0) {
             col.child(std::move(a)).child(std::move(b));
         } else {
             col.child(std::move(b)).child(std::move(a));
         }
         return col;
     },
     {"a", "b"}},
    {"child_inserted_before_unchanged_siblings",
     [](int step) {
         auto col = div().flex().flex_col();
         // The inserted 25-tall child shifts every item, along with the "para" and "after" boxes
         // inside each one.
         if (step == 1) col.child(div().id("new").h(25));
         for (int i = 0; i < 3; ++i) col.child(div().id("item").child(paragraph_then_box(i + 1)));
         return col;
     },
     {"new", "item", "para", "after"}},
    {"hidden_element_shown",
     [](int step) {
         // Hidden only at step 0, so showing it moves "next" by 40.
         return div()
             .flex()
             .child(div().id("toggled").w(40).h(40).when(
                 step == 0, [](ui::Div&& d) -> ui::Div&& { return std::move(d).hidden(); }))
             .child(div().id("next").w(10).h(10));
     },
     {"toggled", "next"}},
    {"anchored_layer_content_changes",
     [](int step) {
         // Anchored by its top-right corner, the menu's origin depends on its own width as well as
         // on the host.
         return div().size_full().child(div().id("host").w(100).h(100).child(
             ui::anchored()
                 .anchor(ui::Corner::TopRight)
                 .child(div().id("menu").w(step == 0 ? 80.f : 140.f).h(30))));
     },
     {"host", "menu"}},
};

// Names each instance after its case, e.g.
// Cases/LayoutAcrossFrames.MatchesAFreshLayoutAfterTheChange/keyed_children_swap_places.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutAcrossFrames, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutAcrossFramesResize, AWindowResizeLaysTheSameTreeOutAgain) {
    const auto tree = [] {
        return div().size_full().flex().child(div().id("left").flex_1().child(
            "a line of text long enough to wrap in a narrow window"));
    };
    ui::testing::Harness seen;
    ui_test::open_tree(seen, {400, 300}, tree);
    // Going from 400 to 150 wide makes the text wrap, so the resized layout has to match a window
    // opened at 150.
    seen.resize(150, 300);
    ui::testing::Harness fresh;
    ui_test::open_tree(fresh, {150, 300}, tree);
    expect_same_boxes(seen, fresh, {"left"});
}

bool font_known(ui::App& app, const std::string& family) {
    // A linear search over every family name the text system knows.
    const auto all = app.text_system().all_font_names();
    return std::find(all.begin(), all.end(), family) != all.end();
}

// Text measured before its font was registered is measured again after.
TEST(LayoutAcrossFramesFonts, RegisteringAFontMeasuresTextAgain) {
    ui::testing::Harness seen;
    // The first measurement has to happen while the family is still unknown, otherwise the width
    // would not change when it is added.
    if (font_known(seen.app(), "Bebas Neue")) GTEST_SKIP() << "registered by an earlier test";
    const auto tree = [] {
        return div().flex().child(
            div().id("word").font_family("Bebas Neue").text_size(40).child("Typesetting"));
    };
    ui_test::open_tree(seen, {400, 300}, tree);
    const float before = seen.bounds("word").size.width;
    const auto bytes = ui_test::read_source_file("assets/fonts/BebasNeue-Regular.ttf");
    ASSERT_FALSE(bytes.empty());
    const std::span<const std::uint8_t> font(bytes);
    // add_fonts takes a span of font byte spans, here one, and its result is empty on failure.
    ASSERT_TRUE(seen.app().text_system().add_fonts({&font, 1}).has_value());
    seen.draw(true);
    // A different width shows the text was measured again with the newly registered face.
    EXPECT_NE(seen.bounds("word").size.width, before);

    ui::testing::Harness fresh;
    ui_test::open_tree(fresh, {400, 300}, tree);
    // The remeasured width must also match a window that had the font from the start.
    expect_same_boxes(seen, fresh, {"word"});
}

}  // namespace layout_reuse
