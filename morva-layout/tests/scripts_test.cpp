// Script placement, limits and operator bases.

#include "morva-layout/src/engine/scripts.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "morva-layout/src/to_display.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace layout_test {
namespace {

using morva_layout::engine::should_use_op_limits;
using morva_layout::to_display::to_display_list;
using morva_types::display_item::DisplayList;
using morva_types::font_id::FontId;

const BoxContent::SupSub& supsub_of(const LayoutBox& box) {
    return *box.as<BoxContent::SupSub>();
}

TEST(Scripts, BothScriptsKeepTheirGap) {
    // x_i^2: the subscript drops until 4 rule thicknesses separate it from the superscript.
    const LayoutBox root = lay(supsub(mathord("x"), textord("2"), mathord("i")));
    const auto& s = supsub_of(only_child(root));
    const double sup_bottom = s.sup_shift - 0.7 * s.sup()->depth;
    const double sub_top = 0.7 * s.sub()->height - s.sub_shift;
    EXPECT_GE(sup_bottom - sub_top, 4 * 0.04 - 1e-12);
    EXPECT_GE(s.sup_shift, 0.363);
    EXPECT_GE(s.sub_shift, 0.247);
}

TEST(Scripts, ScriptsOfAGroupStartFromItsEdges) {
    // {(a+b)}^2: not a single character, so the superscript starts at the base height less
    // the scaled superscript drop of script size.
    NodeList body{textord("("), mathord("a"), bin("+"), mathord("b"), textord(")")};
    const LayoutBox root = lay(supsub(group(std::move(body)), textord("2"), std::nullopt));
    const auto& s = supsub_of(only_child(root));
    EXPECT_NEAR(s.sup_shift, 0.75 - 0.7 * 0.353, 1e-9);
}

TEST(Scripts, ScriptOfAScriptIsScaledFromScriptSize) {
    const LayoutBox root = lay(supsub(mathord("x"), textord("2"), std::nullopt), MathStyle::Script);
    const auto& s = supsub_of(only_child(root));
    EXPECT_NEAR(s.sup_scale, 0.5 / 0.7, 1e-12);
    EXPECT_NEAR(only_child(root).width, 0.57153 + 0.5 / 0.7 * 0.5 + 0.05 / 0.7, 1e-9);
}

TEST(Scripts, ScriptsWithoutABase) {
    const LayoutBox root = lay(supsub(std::nullopt, textord("2"), std::nullopt));
    const auto& s = supsub_of(only_child(root));
    EXPECT_TRUE(s.base()->is<BoxContent::Empty>());
    EXPECT_NEAR(s.sup_shift, 0.363, 1e-9);
}

TEST(Scripts, LimitsFollowStyleAndFlags) {
    const ParseNode sum = op_symbol("\\sum", true);
    EXPECT_TRUE(should_use_op_limits(sum, MathStyle::Display));
    EXPECT_TRUE(should_use_op_limits(sum, MathStyle::DisplayCramped));
    EXPECT_FALSE(should_use_op_limits(sum, MathStyle::Text));
    ParseNode always = op_symbol("\\sum", true);
    always.as<pn::Op>()->alwaysHandleSupSub = true;
    EXPECT_TRUE(should_use_op_limits(always, MathStyle::Text));
    // For operator names the two flags change roles.
    const ParseNode name = math(pn::OperatorName{{mathord("f")}, true, false, false});
    EXPECT_TRUE(should_use_op_limits(name, MathStyle::Display));
    EXPECT_FALSE(should_use_op_limits(name, MathStyle::Text));
    EXPECT_FALSE(should_use_op_limits(mathord("x"), MathStyle::Display));
}

TEST(Scripts, SumWithLimits) {
    ParseNode sum = op_symbol("\\sum", true);
    sum.as<pn::Op>()->alwaysHandleSupSub = true;
    const NodeList lower{mathord("i"), rel("="), textord("1")};
    for (const MathStyle style : {MathStyle::Text, MathStyle::Display}) {
        const LayoutBox root = lay(supsub(sum, mathord("n"), group(lower)), style);
        const auto* limits = only_child(root).as<BoxContent::OpLimits>();
        ASSERT_NE(limits, nullptr);
        const FontId expected =
            style == MathStyle::Display ? FontId::Size2Regular : FontId::Size1Regular;
        EXPECT_EQ(limits->base->as<BoxContent::Glyph>()->font, expected);
        EXPECT_GE(limits->upper_gap, 0.111);
        EXPECT_GE(limits->lower_gap, 0.166);
    }
    // \smallint stays small in display style.
    const LayoutBox small = lay(op_symbol("\\smallint", false), MathStyle::Display);
    EXPECT_EQ(only_child(small).as<BoxContent::Glyph>()->font, FontId::Size1Regular);
}

TEST(Scripts, IntegralSubscriptTucksUnderItsItalicCorrection) {
    const LayoutBox root =
        lay(supsub(op_symbol("\\int", false), textord("1"), textord("0")), MathStyle::Display);
    const auto& s = supsub_of(only_child(root));
    const auto m = morva_font::metrics::get_char_metrics(FontId::Size2Regular, 0x222B);
    ASSERT_TRUE(m.has_value());
    EXPECT_NEAR(s.sub_x, -m->italic, 1e-12);
}

TEST(Scripts, ClosedSurfaceIntegralDrawsAnOval) {
    const LayoutBox root = lay(op_symbol("\\oiint", false), MathStyle::Text);
    const LayoutBox& op = only_child(root);
    const auto& kids = op.as<BoxContent::HBox>()->children;
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0].as<BoxContent::Glyph>()->codepoint, 0x222Cu);
    EXPECT_NEAR(kids[1].width, -kids[0].width, 1e-12);
    const auto* oval = kids[2].as<BoxContent::Path>();
    ASSERT_NE(oval, nullptr);
    EXPECT_FALSE(oval->fill);
    EXPECT_NEAR(oval->commands[0].x, kids[0].width / 2 + 0.402 * kids[0].width, 1e-12);
}

TEST(Scripts, OperatorsMissingFromTheTables) {
    // A name the symbol table lacks stands for its first character.
    const LayoutBox unknown = lay(op_symbol("\\nosuchop", false));
    EXPECT_EQ(only_child(unknown).as<BoxContent::Glyph>()->codepoint,
              static_cast<std::uint32_t>('\\'));
    // A character the operator font lacks gets the fixed 1.0 x 0.75 + 0.25 box.
    const LayoutBox missing = lay(op_symbol("Q", false));
    EXPECT_DOUBLE_EQ(only_child(missing).width, 1.0);
    EXPECT_DOUBLE_EQ(only_child(missing).depth, 0.25);
}

TEST(Scripts, BraceScriptsAreCentredBeyondTheBrace) {
    const ParseNode brace = math(pn::HorizBrace{"\\overbrace", true, mathord("x")});
    const LayoutBox root = lay(supsub(brace, mathord("n"), std::nullopt));
    const auto& s = supsub_of(only_child(root));
    EXPECT_TRUE(s.centred);
    EXPECT_NEAR(s.sup_shift, s.base()->height + 0.2 + 0.7 * s.sup()->depth, 1e-12);
}

LayoutBox lay_tex(std::string_view tex, MathStyle style = MathStyle::Text) {
    const auto nodes = morva_parser::parser::parse(tex);
    EXPECT_TRUE(nodes.has_value()) << tex;
    return nodes ? lay(*nodes, style) : LayoutBox{};
}

// TeX's rule 12: scripts on an accent over one character are placed against the character,
// and the accent then stands in the character's place.
TEST(Scripts, ScriptsOfAnAccentedCharacterAttachToTheCharacter) {
    const LayoutBox plain = lay_tex("x^2");
    const LayoutBox accented = lay_tex("\\hat{x}^2");
    const auto& s = supsub_of(only_child(accented));
    EXPECT_TRUE(s.base()->is<BoxContent::Accent>());
    EXPECT_DOUBLE_EQ(s.sup_shift, supsub_of(only_child(plain)).sup_shift);
    EXPECT_DOUBLE_EQ(accented.width, plain.width);
    // The taller of the accent and the scripts.
    EXPECT_DOUBLE_EQ(accented.height, std::max(s.base()->height, plain.height));

    // The subscript tucks under the character's italic correction.
    const LayoutBox vector = lay_tex("\\vec v_i");
    EXPECT_NEAR(supsub_of(only_child(vector)).sub_x, -0.03588, 1e-9);

    // An accent over more than one character is an ordinary base.
    const LayoutBox wide_box = lay_tex("\\hat{xy}^2");
    const auto& wide = supsub_of(only_child(wide_box));
    EXPECT_NEAR(wide.sup_shift, wide.base()->height - 0.7 * 0.353, 1e-9);
}

// The base of a brace is set in display style, at its size whatever the style around it.
TEST(Scripts, BraceBasesAreInDisplayStyle) {
    const char* tex = "\\overbrace{\\frac{a}{b}}";
    const LayoutBox text = lay_tex(tex, MathStyle::Text);
    const LayoutBox display = lay_tex(tex, MathStyle::Display);
    EXPECT_DOUBLE_EQ(text.height, display.height);
    EXPECT_NEAR(display.depth, 0.686, 1e-9);
    // In a script the base keeps its display size: 1 / 0.7 of the script's em.
    const LayoutBox script = lay_tex(tex, MathStyle::Script);
    EXPECT_NEAR(script.depth, 0.686 / 0.7, 1e-9);
}

// A script, a limit, a fraction's part, a delimited body or a phantom's content of one node draws
// and measures as the same part with an empty group after the node, which makes it a list of boxes:
// whether the node's own box stands in for the list (a glyph, a smashed glyph, a root, a negative
// kern) or a list is kept because the box has a negative height or depth (a lowered box, a small
// centred one) or is smashed and draws by its size (a root).
TEST(Scripts, PartsOfOneNodeDrawAsTheirList) {
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"x^{2}_{i}", "x^{2{}}_{i{}}"},
        {"x_{\\smash[t]{2}}^{\\smash[b]{y}}", "x_{\\smash[t]{2}{}}^{\\smash[b]{y}{}}"},
        {"x_{\\smash{\\sqrt{2}}}", "x_{\\smash{\\sqrt{2}}{}}"},
        {"\\sum_{k}^{n}", "\\sum_{k{}}^{n{}}"},
        {"\\frac{a}{\\sqrt{2}}", "\\frac{a{}}{\\sqrt{2}{}}"},
        {"\\cfrac{a}{b}", "\\cfrac{a{}}{b{}}"},
        {"{}_{\\vcenter{.}}", "{}_{\\vcenter{.}{}}"},
        {"{}^{\\raisebox{-1em}{y}}", "{}^{\\raisebox{-1em}{y}{}}"},
        {"\\left(x\\right)", "\\left(x{}\\right)"},
        {"\\left(\\vcenter{.}\\right)", "\\left(\\vcenter{.}{}\\right)"},
        {"\\vphantom{\\vcenter{.}}\\phantom{y}", "\\vphantom{\\vcenter{.}{}}\\phantom{y{}}"},
        {"\\frac{\\kern-0.2em}{\\kern-0em}", "\\frac{\\kern-0.2em{}}{\\kern-0em{}}"},
    };
    for (const auto& [part, list] : pairs) {
        SCOPED_TRACE(part);
        const DisplayList a = to_display_list(lay_tex(part, MathStyle::Display));
        const DisplayList b = to_display_list(lay_tex(list, MathStyle::Display));
        EXPECT_EQ(a.items, b.items);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.depth, b.depth);
    }
}

// A base of one node in a group that is not a glyph is the node's own box: it measures, places
// the scripts and draws as the same base with an empty kern after the node, which makes it a
// list of boxes. A glyph keeps the list of it, so that its italic correction, which tucks the
// subscript of the glyph alone in, leaves the group's subscript where it is.
TEST(Scripts, BasesOfOneNodeActAsTheirList) {
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"{\\vphantom{X}}_{2}", "{\\vphantom{X}\\kern0em}_{2}"},
        {"{\\smash[t]{f}}_{i}", "{\\smash[t]{f}\\kern0em}_{i}"},
        {"{\\frac{a}{b}}^{2}", "{\\frac{a}{b}\\kern0em}^{2}"},
        {"{\\sqrt{2}}_{i}^{3}", "{\\sqrt{2}\\kern0em}_{i}^{3}"},
        {"{\\left(x\\right)}^{2}", "{\\left(x\\right)\\kern0em}^{2}"},
        {"{\\raisebox{-1em}{y}}_{2}", "{\\raisebox{-1em}{y}\\kern0em}_{2}"},
        {"{\\vcenter{.}}_{2}", "{\\vcenter{.}\\kern0em}_{2}"},
        {"{\\kern-0.2em}_{2}", "{\\kern-0.2em\\kern0em}_{2}"},
        {"{\\oint}_{C}", "{\\oint\\kern0em}_{C}"},
        {"{f'}_{i}", "{f'\\kern0em}_{i}"},
    };
    for (const auto& [base, list] : pairs) {
        SCOPED_TRACE(base);
        const LayoutBox a = lay_tex(base);
        const LayoutBox b = lay_tex(list);
        const auto& sa = supsub_of(only_child(a));
        const auto& sb = supsub_of(only_child(b));
        EXPECT_EQ(sa.base()->width, sb.base()->width);
        EXPECT_EQ(sa.base()->height, sb.base()->height);
        EXPECT_EQ(sa.base()->depth, sb.base()->depth);
        EXPECT_EQ(sa.sup_shift, sb.sup_shift);
        EXPECT_EQ(sa.sub_shift, sb.sub_shift);
        EXPECT_EQ(sa.sub_x, sb.sub_x);
        EXPECT_EQ(only_child(a).width, only_child(b).width);
        EXPECT_EQ(only_child(a).height, only_child(b).height);
        EXPECT_EQ(only_child(a).depth, only_child(b).depth);
        const DisplayList da = to_display_list(a);
        const DisplayList db = to_display_list(b);
        EXPECT_EQ(da.items, db.items);
        EXPECT_EQ(da.width, db.width);
        EXPECT_EQ(da.height, db.height);
        EXPECT_EQ(da.depth, db.depth);
    }
    for (const char* tex : {"{V}_{i}", "{\\mathrm{f}}_{i}", "{\\smash{f}}_{i}"}) {
        SCOPED_TRACE(tex);
        const LayoutBox root = lay_tex(tex);
        const auto& s = supsub_of(only_child(root));
        const auto* list = s.base()->as<BoxContent::HBox>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->children.size(), 1u);
        EXPECT_TRUE(list->children[0].is<BoxContent::Glyph>());
        EXPECT_EQ(s.sub_x, 0.0);
    }
    const LayoutBox alone = lay_tex("V_{i}");
    EXPECT_LT(supsub_of(only_child(alone)).sub_x, 0.0);
}

}  // namespace
}  // namespace layout_test
