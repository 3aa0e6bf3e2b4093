// Delimiter, operator, class and text commands written as TeX, laid out with KaTeX's numbers.

#include <gtest/gtest.h>

#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"

namespace math_commands_layout_test {
namespace {

using namespace layout_test;
using morva_types::font_id::FontId;

// Tolerance for sizes that must equal KaTeX's figures; the spacing test uses a looser 1e-4 because
// its letter widths are written to five digits.
constexpr double EPS = 1e-6;

// Parses the TeX and lays it out in the given style. A parse failure is recorded as a test failure
// naming the formula and the parser's message, and an empty LayoutBox is returned so the calling
// test can go on to its own checks.
LayoutBox lay_tex(std::string_view tex, MathStyle style) {
    const auto nodes = morva_parser::parser::parse(tex);
    // The parser's error is read only when parsing failed, hence the guarded ternary.
    EXPECT_TRUE(nodes) << tex << ": " << (nodes ? "" : nodes.error().message);
    return nodes ? lay(*nodes, style) : LayoutBox{};
}

// The glyph of the only node, looking through the wrappers the commands put around it.
const BoxContent::Glyph* glyph_in(const LayoutBox& box) {
    // Unwraps recursively: an operator with limits to its base, a scripted box to its base, and a
    // horizontal list only when it holds exactly one child. Any other box, or a list of several
    // children, gives null.
    if (const auto* g = box.as<BoxContent::Glyph>()) return g;
    if (const auto* l = box.as<BoxContent::OpLimits>()) return glyph_in(*l->base);
    if (const auto* s = box.as<BoxContent::SupSub>()) return glyph_in(*s->base());
    if (const auto* h = box.as<BoxContent::HBox>(); h && h->children.size() == 1) {
        return glyph_in(h->children.front());
    }
    return nullptr;
}

// Each case checks two things: whether the limits are stacked (an OpLimits box) or set as scripts
// (a SupSub box), and which font draws the operator. By the cases, big symbols take Size2 in
// display style and Size1 in text style, \smallint stays in Size1 even in display style, and \lim
// is drawn from the main font in both.
TEST(MathCommandsLayout, OperatorFontsFollowTheStyle) {
    struct Case {
        const char* tex;
        MathStyle style;
        FontId font;
        bool limits;  // placed above and below rather than beside
    };
    const Case cases[] = {
        {"\\sum\\limits_{i=1}^n", MathStyle::Text, FontId::Size1Regular, true},
        {"\\sum\\limits_{i=1}^n", MathStyle::Display, FontId::Size2Regular, true},
        {"\\sum_{i=1}^n", MathStyle::Text, FontId::Size1Regular, false},
        {"\\sum_{i=1}^n", MathStyle::Display, FontId::Size2Regular, true},
        {"\\smallint\\limits_0^1", MathStyle::Display, FontId::Size1Regular, true},
        {"\\int_0^1", MathStyle::Display, FontId::Size2Regular, false},
        {"\u2211_0", MathStyle::Display, FontId::Size2Regular, true},
        {"{\\displaystyle \\prod_0}", MathStyle::Text, FontId::Size2Regular, true},
        {"\\lim_{x}", MathStyle::Text, FontId::MainRegular, false},
        {"\\lim_{x}", MathStyle::Display, FontId::MainRegular, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tex);
        const LayoutBox root = lay_tex(c.tex, c.style);
        const LayoutBox* box = &only_child(root);
        // Style groups and named operators wrap the operator in lists of their own.
        while (const auto* h = box->as<BoxContent::HBox>()) {
            // Unwrapping stops at the first list with more than one child, or at the first box
            // that is not a list.
            if (h->children.size() != 1) break;
            box = &h->children.front();
        }
        EXPECT_EQ(box->is<BoxContent::OpLimits>(), c.limits);
        // Every case carries a script, so a box without stacked limits is taken to be the scripted
        // form.
        const LayoutBox& base = box->is<BoxContent::OpLimits>()
                                    ? *box->as<BoxContent::OpLimits>()->base
                                    : *box->as<BoxContent::SupSub>()->base();
        const BoxContent::Glyph* glyph = glyph_in(base);
        // A named operator such as \lim is a list of several letter glyphs, which glyph_in turns
        // down; its first glyph is checked for the font instead.
        if (!glyph && base.is<BoxContent::HBox>()) {
            glyph = base.as<BoxContent::HBox>()->children.front().as<BoxContent::Glyph>();
        }
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->font, c.font);
    }
}

TEST(MathCommandsLayout, FixedAndFractionDelimiterSizes) {
    struct Case {
        const char* tex;
        MathStyle style;
        double height_plus_depth;
    };
    const Case cases[] = {
        {"\\binom{n}{k}", MathStyle::Display, 2.40003},
        {"\\binom{n}{k}", MathStyle::Text, 1.20001},
        {"\\big|", MathStyle::Text, 1.2 * 1.20002},
        {"\\Bigg(", MathStyle::Text, 3.00003},
        {"\\bigl\\langle", MathStyle::Display, 1.20001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tex);
        const LayoutBox root = lay_tex(c.tex, c.style);
        const LayoutBox& box = only_child(root);
        // \binom lays out as a LeftRight group, measured through its left delimiter; the sized
        // commands give the delimiter box itself.
        const LayoutBox& delim =
            box.is<BoxContent::LeftRight>() ? *box.as<BoxContent::LeftRight>()->left : box;
        EXPECT_NEAR(delim.height + delim.depth, c.height_plus_depth, EPS);
    }
    // \big| also has a fixed split about the baseline: 1.020012 above and 0.420012 below, together
    // 1.440024 = 1.2 × 1.20002.
    const LayoutBox big = lay_tex("\\big|", MathStyle::Text);
    EXPECT_NEAR(only_child(big).height, 1.020012, EPS);
    EXPECT_NEAR(only_child(big).depth, 0.420012, EPS);
}

// The classes the commands give decide the spaces around them.
TEST(MathCommandsLayout, ClassesSetTheSpacing) {
    struct Case {
        const char* tex;
        double width;
    };
    // Widths of the italic letters a and b, and the thick and medium spaces of 5 mu and 4 mu at 18
    // mu to the em.
    const double a = 0.52859, b = 0.42917;
    const double thick = 5.0 / 18, medium = 4.0 / 18;
    // Relations and operators are measured laid out alone, so each case checks only the spaces
    // added around them.
    const LayoutBox equals = lay_tex("=", MathStyle::Text);
    const LayoutBox plus = lay_tex("+", MathStyle::Text);
    // For example a\mathrel{x}b: 0.52859 + 0.42917 + 2 × 5/18 + 0.57153 (the width of x) ≈
    // 2.08485. \bm{+} gets no spaces, so it sits as an ordinary symbol.
    const Case cases[] = {
        {"a\\overset{!}{=}b", a + b + 2 * thick + equals.width},
        {"a\\underset{x}{+}b", a + b + 2 * medium + plus.width},
        {"a\\mathrel{x}b", a + b + 2 * thick + 0.57153},
        {"a\\mathbin{x}b", a + b + 2 * medium + 0.57153},
        {"a\\bm{+}b", a + b + lay_tex("\\bm{+}", MathStyle::Text).width},
        // \pmb takes the class of a body that is one operator or relation.
        {"a\\pmb{+}b", a + b + 2 * medium + lay_tex("\\pmb{+}", MathStyle::Text).width},
        {"a\\pmb{=}b", a + b + 2 * thick + lay_tex("\\pmb{=}", MathStyle::Text).width},
        {"a\\pmb{xy}b", a + b + lay_tex("\\pmb{xy}", MathStyle::Text).width},
        {"a\\bigm|b", a + b + 2 * thick + 0.333 * 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tex);
        EXPECT_NEAR(lay_tex(c.tex, MathStyle::Text).width, c.width, 1e-4);
    }
}

// An operator made of one symbol is centred on the axis like \sum; one of several atoms keeps
// its baseline.
TEST(MathCommandsLayout, OnlyOneSymbolOperatorsAreCentred) {
    // Centred on the axis at 0.25 em, an x of height 0.43056 and no depth reaches 0.25 + 0.21528 =
    // 0.46528, which is what the expression for one.height works out to.
    const double x_height = 0.43056;
    const LayoutBox one = lay_tex("\\mathop{x}", MathStyle::Text);
    EXPECT_NEAR(one.height, x_height + (0.25 - x_height / 2), 1e-4);
    const LayoutBox two = lay_tex("\\mathop{xx}", MathStyle::Text);
    EXPECT_NEAR(two.height, x_height, 1e-4);
    EXPECT_NEAR(two.depth, 0.0, 1e-9);
}

// \text{ab} becomes a list holding a single GlyphRun of both letters in the upright main font, and
// \textbf switches that run to the bold main font.
TEST(MathCommandsLayout, TextIsOneRunOfGlyphs) {
    const LayoutBox root = lay_tex("\\text{ab}", MathStyle::Text);
    const LayoutBox& text = only_child(root);
    const auto* list = text.as<BoxContent::HBox>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->children.size(), 1u);
    const auto* run = list->children[0].as<BoxContent::GlyphRun>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->glyphs.size(), 2u);
    EXPECT_EQ(run->glyphs[0].font, FontId::MainRegular);
    // Upright letters of the text font, without italic corrections.
    EXPECT_NEAR(text.width, 0.5 + 0.55556, EPS);

    // Two levels down: the root's only child is the text list, and that list's only child is the
    // run.
    const LayoutBox bold = lay_tex("\\textbf{a}", MathStyle::Text);
    EXPECT_EQ(only_child(only_child(bold)).as<BoxContent::GlyphRun>()->glyphs[0].font,
              FontId::MainBold);
}

}  // namespace
}  // namespace math_commands_layout_test
