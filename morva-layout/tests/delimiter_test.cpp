// Delimiters of a target height and the boxes that hold them.

#include "morva-layout/src/engine/delimiter.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "morva-layout/src/hbox.hpp"
#include "morva-layout/tests/node_builder.hpp"

namespace layout_test {
namespace {

using morva_layout::engine::make_stretchy_delim;
using morva_layout::engine::make_vert_delim_box;
using morva_types::font_id::FontId;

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

TEST(Delimiters, BracesAtATargetOfFour) {
    const LayoutBox brace = make_stretchy_delim("\\{", text_options(), 4.0);
    const auto* raised = brace.as<BoxContent::Raised>();
    ASSERT_NE(raised, nullptr);
    EXPECT_NEAR(raised->inner->height, 4.0, 1e-9);  // the stack's height S
    EXPECT_NEAR(brace.height, 2.25, 1e-9);
    EXPECT_NEAR(brace.depth, 1.75, 1e-9);
    EXPECT_NEAR(brace.width, 0.88889, 1e-9);
    // Angle brackets stay glyphs however tall the target.
    EXPECT_TRUE(make_stretchy_delim("<", text_options(), 4.0).is<BoxContent::Glyph>());
    EXPECT_TRUE(make_stretchy_delim("\\rangle", text_options(), 4.0).is<BoxContent::Glyph>());
}

// A target between the largest glyph (3.00003) and the two end pieces (3.6 for parentheses)
// is met by the end pieces alone: the box is as tall as the drawn path, not as the target. (The
// outline of a parenthesis itself runs 0.018 em below its end pieces.)
TEST(Delimiters, TallPathsStayInsideTheirBox) {
    for (const char* name :
         {"(", ")", "[", "]", "\\lfloor", "\\rfloor", "\\lceil", "\\rceil", "\\lparen"}) {
        for (const double target : {3.1, 3.3, 3.59, 3.61, 4.5, 9.0}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(target));
            const LayoutBox box = make_stretchy_delim(name, text_options(), target);
            const auto* raised = box.as<BoxContent::Raised>();
            ASSERT_NE(raised, nullptr);
            double top = 0.0;
            double bottom = -1e9;
            for (const auto& c : raised->inner->as<BoxContent::Path>()->commands) {
                c.for_each_point([&](double, double y) {
                    top = std::min(top, y - raised->shift);
                    bottom = std::max(bottom, y - raised->shift);
                });
            }
            EXPECT_GE(top, -box.height - 1e-9);
            EXPECT_LE(bottom, box.depth + 0.0181);
            EXPECT_GE(box.height + box.depth, target - 1e-9);
            // Centred on the axis, as the glyphs are.
            EXPECT_NEAR((box.height - box.depth) / 2, 0.25, 1e-9);
        }
    }
    const LayoutBox paren = make_stretchy_delim("(", text_options(), 3.3);
    EXPECT_NEAR(paren.height + paren.depth, 3.60004, 1e-9);
}

// \big| and its kin: the bars of the whole number of pieces reaching the size's height, then
// enlarged by 1.2 about a centre 0.3 above the baseline.
TEST(Delimiters, EnlargedBars) {
    const LayoutBox big = only_child(lay(math(pn::DelimSizing{1, "mord", "|"})));
    ASSERT_TRUE(big.is<BoxContent::Path>());
    EXPECT_NEAR(big.height, 1.020012, 1e-9);
    EXPECT_NEAR(big.depth, 0.420012, 1e-9);
    EXPECT_NEAR(big.height + big.depth, 1.2 * 1.20002, 1e-9);
    const LayoutBox Big = only_child(lay(math(pn::DelimSizing{2, "mord", "\\|"})));
    EXPECT_NEAR(Big.height + Big.depth, 1.2 * 3 * 0.60001, 1e-9);
    EXPECT_DOUBLE_EQ(Big.width, 0.556);
    for (const LayoutBox* bar : {&big, &Big}) {
        EXPECT_NEAR((bar->height - bar->depth) / 2, 0.3, 1e-9);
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
