// Delimiters of a target height and the boxes that hold them.

#include "morva-layout/src/engine/delimiter.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "morva-layout/src/hbox.hpp"
#include "morva-layout/tests/node_builder.hpp"

namespace layout_test {
namespace {

using morva_font::font_id::FontId;
using morva_layout::engine::make_stretchy_delim;
using morva_layout::engine::make_vert_delim_box;

const ScopedOptions& text_options() {
    static const ScopedOptions options(options_in(MathStyle::Text));
    return options;
}

TEST(Delimiters, GlyphLadderPicksTheFirstFontTallEnough) {
    struct Case {
        const char* name;
        double target;
        FontId font;
    };
    const std::vector<Case> cases = {
        {"(", 0.78, FontId::MainRegular},
        {"(", 1.01, FontId::Size1Regular},
        {"(", 2.39, FontId::Size3Regular},
        {"<", 2.0, FontId::Size3Regular},
        // Angle brackets are never built up: the largest glyph even when it is short.
        {"\\langle", 10.0, FontId::Size4Regular},
    };
    for (const Case& c : cases) {
        const LayoutBox box = make_stretchy_delim(c.name, text_options(), c.target);
        const auto* glyph = box.as<BoxContent::Glyph>();
        ASSERT_NE(glyph, nullptr) << c.name << " " << c.target;
        EXPECT_EQ(glyph->font, c.font) << c.name << " " << c.target;
    }
    EXPECT_TRUE(make_stretchy_delim(".", text_options(), 5).is<BoxContent::Kern>());
    EXPECT_TRUE(make_stretchy_delim("", text_options(), 5).is<BoxContent::Kern>());
}

TEST(Delimiters, TallDelimitersAreBuiltUp) {
    // Parentheses become one path centred on the axis.
    const LayoutBox paren = make_stretchy_delim("(", text_options(), 5.0);
    ASSERT_TRUE(paren.is<BoxContent::Raised>());
    EXPECT_NEAR(paren.height, 2.5 + 0.25, 1e-9);
    EXPECT_NEAR(paren.depth, 2.5 - 0.25, 1e-9);
    EXPECT_TRUE(paren.as<BoxContent::Raised>()->inner->is<BoxContent::Path>());

    // Braces become a stack of five pieces.
    const LayoutBox brace = make_stretchy_delim("\\{", text_options(), 5.0);
    const auto& stack = brace.as<BoxContent::Raised>()->inner->as<BoxContent::VBox>()->children;
    EXPECT_EQ(stack.size(), 9u);  // five pieces and four overlaps
    EXPECT_NEAR(brace.height + brace.depth, 5.0 + 2 * 0.016 - 4 * 0.008, 1e-6);
}

TEST(Delimiters, VerticalBarsRoundUpToWholePieces) {
    const LayoutBox bar = make_vert_delim_box(false, false, text_options(), 1.3);
    EXPECT_NEAR(bar.height, 1.150015, 1e-9);
    EXPECT_NEAR(bar.depth, 0.650015, 1e-9);
    EXPECT_DOUBLE_EQ(bar.width, 0.333);

    const LayoutBox big = make_vert_delim_box(true, true, text_options(), 1.3);
    EXPECT_NEAR(big.height + big.depth, 1.2 * 1.80003, 1e-9);
    EXPECT_DOUBLE_EQ(big.width, 0.556);

    // Absurd heights saturate the piece counts instead of overflowing them.
    const LayoutBox huge = make_vert_delim_box(false, false, text_options(), 1e300);
    EXPECT_TRUE(std::isfinite(huge.height));
    const LayoutBox paren = make_stretchy_delim("(", text_options(), 1e300);
    EXPECT_TRUE(std::isfinite(paren.height));
    const auto& path = paren.as<BoxContent::Raised>()->inner->as<BoxContent::Path>()->commands;
    for (const auto& c : path) {
        c.for_each_point(
            [](double x, double y) { EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)); });
    }
}

TEST(Delimiters, BinomialDelimitersFollowTheStyle) {
    const LayoutBox display = lay(binom(mathord("n"), mathord("k")), MathStyle::Display);
    const auto* lr = only_child(display).as<BoxContent::LeftRight>();
    ASSERT_NE(lr, nullptr);
    EXPECT_EQ(lr->left->as<BoxContent::Glyph>()->font, FontId::Size3Regular);
    const LayoutBox text = lay(binom(mathord("n"), mathord("k")), MathStyle::Text);
    EXPECT_EQ(only_child(text).as<BoxContent::LeftRight>()->left->as<BoxContent::Glyph>()->font,
              FontId::Size1Regular);
}

TEST(Delimiters, SizedDelimiters) {
    const LayoutBox big = lay(math(pn::DelimSizing{1, "mopen", "("}));
    EXPECT_EQ(only_child(big).as<BoxContent::Glyph>()->font, FontId::Size1Regular);
    const LayoutBox angle = lay(math(pn::DelimSizing{1, "mopen", "<"}));
    EXPECT_EQ(only_child(angle).as<BoxContent::Glyph>()->codepoint, 0x27E8u);
    const LayoutBox dot = lay(math(pn::DelimSizing{1, "mopen", "."}));
    EXPECT_DOUBLE_EQ(only_child(dot).width, 0.0);
}

TEST(HorizontalList, SizesNeverGoBelowZero) {
    std::vector<LayoutBox> children;
    children.push_back(morva_layout::layout_box::make_box(BoxContent::Empty{}, 1, -1, -2));
    children.push_back(morva_layout::layout_box::kern_box(-0.5));
    const LayoutBox box = morva_layout::hbox::make_hbox(std::move(children));
    EXPECT_DOUBLE_EQ(box.width, 0.5);
    EXPECT_DOUBLE_EQ(box.height, 0.0);
    EXPECT_DOUBLE_EQ(box.depth, 0.0);
}

}  // namespace
}  // namespace layout_test
