// Atom classes, binary-operator demotion, inter-atom spacing and stacked lines.

#include "morva-layout/src/engine/expression.hpp"

#include <gtest/gtest.h>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"

namespace layout_test {
namespace {

using morva_layout::engine::layout_expression;

// The kern widths of a laid-out list, in em, in order.
std::vector<double> kerns_of(const LayoutBox& box) {
    // Only Kern children are collected, so glyphs and nested boxes are skipped and the result is
    // the run of spaces between atoms in the order they were laid out.
    std::vector<double> widths;
    for (const LayoutBox& child : box.as<BoxContent::HBox>()->children) {
        if (child.is<BoxContent::Kern>()) widths.push_back(child.width);
    }
    return widths;
}

// TeX's medium, thick and thin math spaces (4, 5 and 3 mu) are converted to em at 18 mu per em,
// the unit the kern widths use.
constexpr double MEDIUM = 4.0 / 18;
constexpr double THICK = 5.0 / 18;
constexpr double THIN = 3.0 / 18;

// An empty kerns list means the layout must put no space anywhere in the list.
struct SpacingCase {
    const char* name;
    NodeList nodes;
    std::vector<double> kerns;
};

// A Bin atom with no operand on one side is laid out as Ord, so it gets no medium space. In "a = -
// b" the only spaces are the two thick ones around the relation. In "a/b + x" the plus keeps its
// Bin class and gets a medium space on each side.
TEST(ExpressionSpacing, BinaryOperatorsWithoutTwoOperandsAreOrdinary) {
    const std::vector<SpacingCase> cases = {
        {"leading plus", {bin("+"), mathord("a")}, {}},
        {"trailing plus", {mathord("a"), bin("+")}, {}},
        {"minus after a relation",
         {mathord("a"), rel("="), bin("-"), mathord("b")},
         {THICK, THICK}},
        // The space command has no class, so the plus follows an unclassed node; the only kern
        // is the thin space itself.
        {"plus after a space", {mathord("a"), spacing("\\,"), bin("+"), mathord("b")}, {THIN}},
        {"operator names", {op_name("\\sin"), op_name("\\cos")}, {THIN}},
        {"inner fraction before a plus",
         {frac(mathord("a"), mathord("b")), bin("+"), mathord("x")},
         {MEDIUM, MEDIUM}},
        // Ord-Ord gets no space, Inner-Ord a thin one.
        {"binomial is ordinary", {binom(mathord("a"), mathord("b")), mathord("x")}, {}},
        {"fraction is inner", {frac(mathord("a"), mathord("b")), mathord("x")}, {THIN}},
    };
    for (const SpacingCase& c : cases) {
        const std::vector<double> kerns = kerns_of(lay(c.nodes));
        // The sizes are asserted first so the index loop below stays inside both vectors; the case
        // name identifies which list failed.
        ASSERT_EQ(kerns.size(), c.kerns.size()) << c.name;
        for (std::size_t i = 0; i < kerns.size(); ++i) {
            // The expected widths are fractions such as 4/18 that binary doubles cannot hold
            // exactly, hence the tolerance.
            EXPECT_NEAR(kerns[i], c.kerns[i], 1e-9) << c.name;
        }
    }
}

// Each family states the class of its kinds where it registers their layout; a family that
// forgets gets Ord, which this table catches.
TEST(ExpressionSpacing, EachFamilyStatesTheClassOfItsAtoms) {
    using morva_layout::engine::MathClass;
    using morva_layout::engine::node_math_class;
    // Scripts keep their nucleus's class (\sum_i is Op, =^2 is Rel). \boxed and \sqrt are Ord
    // whatever they hold. Wrappers such as \pmb, \mathrel or \htmlStyle take the class of their
    // contents, skipping a leading space.
    const std::vector<std::pair<const char*, MathClass>> cases = {
        {"x", MathClass::Ord},
        {"+", MathClass::Bin},
        {"=", MathClass::Rel},
        {"(", MathClass::Open},
        {")", MathClass::Close},
        {",", MathClass::Punct},
        {"\\sum", MathClass::Op},
        {"\\operatorname{f}", MathClass::Op},
        {"\\,", MathClass::None},
        {"\\kern1em", MathClass::None},
        {"\\rlap{x}", MathClass::None},
        {"\\sum_i", MathClass::Op},
        {"=^2", MathClass::Rel},
        {"\\left(x\\right)", MathClass::Inner},
        {"\\frac12", MathClass::Inner},
        {"\\binom12", MathClass::Ord},
        {"\\mathrel{x}", MathClass::Rel},
        {"\\bigl(", MathClass::Open},
        {"\\pmb{=}", MathClass::Rel},
        {"\\centernot=", MathClass::Rel},
        {"\\boxed{=}", MathClass::Ord},
        {"\\xrightarrow{a}", MathClass::Rel},
        {"\\htmlStyle{color: red}{\\,=}", MathClass::Rel},
        {"\\html@mathml{\\,(}{x}", MathClass::Open},
        {"\\sqrt{=}", MathClass::Ord},
    };
    for (const auto& [tex, expected] : cases) {
        const auto nodes = morva_parser::parser::parse(tex);
        ASSERT_TRUE(nodes && !nodes->empty()) << tex;
        // Only the first parsed node is classified, so each source must parse to a non-empty list,
        // which the assertion above checks.
        EXPECT_EQ(node_math_class(nodes->front()), expected) << tex;
    }
}

// The Op-Op thin space is not one of the spaces dropped in script styles, so one kern must remain.
TEST(ExpressionSpacing, OperatorNamesKeepTheirThinSpaceInScriptStyle) {
    EXPECT_EQ(kerns_of(lay(NodeList{op_name("\\sin"), op_name("\\cos")}, MathStyle::Script)).size(),
              1u);
}

TEST(ExpressionSpacing, RelationSpacingCanBeCapped) {
    LayoutOptions options;
    // The cap lowers the relation's 5 mu thick space to 2 mu, which is 2/18 em.
    options.max_rel_spacing_mu = 2.0;
    const LayoutBox box =
        morva_layout::engine::layout({mathord("a"), rel("="), mathord("b")}, options);
    const std::vector<double> kerns = kerns_of(box);
    ASSERT_EQ(kerns.size(), 2u);
    EXPECT_NEAR(kerns[0], 2.0 / 18, 1e-12);
}

TEST(ExpressionSpacing, MiddleDelimitersGetNoSpace) {
    // The same two operator names without the delimiter get one thin space; with it between them,
    // no space is expected at all.
    const LayoutBox box = lay(NodeList{op_name("\\sin"), math(pn::Middle{"|"}), op_name("\\cos")});
    EXPECT_TRUE(kerns_of(box).empty());
}

// The lines are stacked with baselines 1.2 em apart. The kern is 1.2 minus the first line's depth
// (0) and the second line's height (0.43056), which gives 0.76944. The stack's height is measured
// from the last baseline, so it is 1.2 + 0.43056 = 1.63056, with depth 0.
TEST(ExpressionLines, LineBreaksStackLinesTwelvePointsApart) {
    // Two lines of height 0.43056 ("x") and depth 0.
    const LayoutBox box = lay(NodeList{mathord("x"), cr(), mathord("x")});
    const auto* stack = box.as<BoxContent::VBox>();
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->children.size(), 3u);
    const auto& kern =
        std::get<morva_layout::layout_box::VBoxChild::Kern>(stack->children[1].value);
    EXPECT_NEAR(kern.amount, 1.2 - 0.43056, 1e-9);
    EXPECT_NEAR(box.height, 1.2 + 0.43056, 1e-9);
    EXPECT_DOUBLE_EQ(box.depth, 0.0);

    // A break with nothing after it still makes an (empty) last line.
    EXPECT_EQ(lay(NodeList{mathord("x"), cr()}).as<BoxContent::VBox>()->children.size(), 3u);
}

TEST(ExpressionLines, EmptyListIsAnEmptyBox) {
    const LayoutBox box = lay(NodeList{});
    EXPECT_TRUE(box.is<BoxContent::Empty>());
    // The width, height and depth are all expected to be zero, checked here through their sum.
    EXPECT_DOUBLE_EQ(box.width + box.height + box.depth, 0.0);
}

}  // namespace
}  // namespace layout_test
