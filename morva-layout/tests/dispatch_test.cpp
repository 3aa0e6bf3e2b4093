// The rules of the simple node kinds, and the promise that every kind lays out.

#include "morva-layout/src/engine/dispatch.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "morva-layout/src/to_display.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-types/src/display_item.hpp"

namespace layout_test {
namespace {

// This wraps a style change around `body` inside a math node, as `\displaystyle` and its kin would
// produce.
ParseNode styling(pn::StyleStr style, NodeList body) {
    return math(pn::Styling{style, std::move(body)});
}

// This wraps a size change around `body`. Size 6 is treated as the normal size, as the cases below
// show: 7 enlarges and 12 is out of range.
ParseNode sizing(std::uint8_t size, NodeList body) {
    return math(pn::Sizing{size, std::move(body)});
}

TEST(NodeDispatch, StyleAndSizeChangesScaleOnlyWhenTheSizeChanges) {
    // \displaystyle inside cramped text: laid out in D (not D'), factor 1, no wrapper.
    const LayoutBox display =
        lay(styling(pn::StyleStr::Display, {mathord("x")}), MathStyle::TextCramped);
    EXPECT_FALSE(only_child(display).is<BoxContent::Scaled>());

    // Each case is one node laid out in a starting style, with the scale wrapper expected around
    // it.
    struct Case {
        const char* name;
        ParseNode node;
        MathStyle style;
        double factor;  // 0: no wrapper
    };
    // Script style is 0.7 of text, so `\normalsize` inside a script enlarges by 1/0.7, about
    // 1.4286. A size beyond the table (12) is left unscaled rather than failing.
    const std::vector<Case> cases = {
        {"scriptstyle in text", styling(pn::StyleStr::Script, {mathord("x")}), MathStyle::Text,
         0.7},
        {"large in text", sizing(7, {mathord("x")}), MathStyle::Text, 1.2},
        {"normalsize in text", sizing(6, {mathord("x")}), MathStyle::Text, 0},
        {"normalsize in script", sizing(6, {mathord("x")}), MathStyle::Script, 1.0 / 0.7},
        {"size out of range", sizing(12, {mathord("x")}), MathStyle::Text, 0},
    };
    for (const Case& c : cases) {
        const LayoutBox root = lay(c.node, c.style);
        const LayoutBox& box = only_child(root);
        const auto* scaled = box.as<BoxContent::Scaled>();
        // A factor of 0 marks that no `Scaled` box is expected. The content is then laid out at
        // its own size.
        if (c.factor == 0) {
            EXPECT_EQ(scaled, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(scaled, nullptr) << c.name;
        EXPECT_NEAR(scaled->factor, c.factor, 1e-12) << c.name;
        // The wrapper reports its content's width times the factor. For example, the content of
        // `\large` in text comes out 1.2 times wider.
        EXPECT_NEAR(box.width, scaled->inner->width * c.factor, 1e-12) << c.name;
    }
}

// A rule with no shift sits on the baseline: its height is the given height and its depth is 0.
TEST(NodeDispatch, RulesKernsAndLaps) {
    const LayoutBox rule =
        only_child(lay(math(pn::Rule{std::nullopt, measure(1, "em"), measure(0.5, "em")})));
    EXPECT_DOUBLE_EQ(rule.width, 1.0);
    EXPECT_DOUBLE_EQ(rule.height, 0.5);
    EXPECT_DOUBLE_EQ(rule.depth, 0.0);

    // Lowered by 0.2 em, the 0.1-em rule runs from 0.2 to 0.1 below the baseline. Its depth is
    // 0.2, and its height is reported as 0 rather than -0.1.
    const LayoutBox lowered =
        only_child(lay(math(pn::Rule{measure(-0.2, "em"), measure(1, "em"), measure(0.1, "em")})));
    EXPECT_DOUBLE_EQ(lowered.height, 0.0);
    EXPECT_DOUBLE_EQ(lowered.depth, 0.2);

    // `\llap` takes up no width. Its first child is a kern as wide as `x` (0.57153) but negative,
    // which puts the body to the left. `\rlap` needs only the body.
    const LayoutBox llap = only_child(lay(math(pn::Lap{"llap", mathord("x")})));
    EXPECT_DOUBLE_EQ(llap.width, 0.0);
    const auto& kids = llap.as<BoxContent::HBox>()->children;
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_NEAR(kids[0].width, -0.57153, 1e-9);
    EXPECT_EQ(only_child(lay(math(pn::Lap{"rlap", mathord("x")})))
                  .as<BoxContent::HBox>()
                  ->children.size(),
              1u);
}

TEST(NodeDispatch, PhantomsAndSmash) {
    // `\vphantom` of `f` keeps `f`'s height 0.69444 and depth 0.19444. It drops the width and
    // draws nothing.
    const LayoutBox v = only_child(lay(math(pn::VPhantom{mathord("f")})));
    EXPECT_TRUE(v.is<BoxContent::Empty>());
    EXPECT_DOUBLE_EQ(v.width, 0.0);
    EXPECT_NEAR(v.height, 0.69444, 1e-9);
    EXPECT_NEAR(v.depth, 0.19444, 1e-9);

    // With these two flags only the depth is smashed, and the height of `f` stays.
    const LayoutBox smashed = only_child(lay(math(pn::Smash{mathord("f"), false, true})));
    EXPECT_NEAR(smashed.height, 0.69444, 1e-9);
    EXPECT_DOUBLE_EQ(smashed.depth, 0.0);
}

// \vcenter's box claims to be centred on the axis, so its content must be drawn there too.
TEST(NodeDispatch, VcenterRaisesItsContentWithItsBox) {
    const LayoutBox box = only_child(lay(math(pn::VCenter{mathord("f")})));
    // The height plus depth of `f` is 0.88889. Half of it, 0.444445, lies each side of the axis at
    // 0.25. So the box height is 0.694445 and the depth is 0.194445.
    const double h = 0.69444, d = 0.19444;
    EXPECT_NEAR(box.height, (h + d) / 2 + 0.25, 1e-9);
    EXPECT_NEAR(box.depth, (h + d) / 2 - 0.25, 1e-9);
    const auto* raised = box.as<BoxContent::Raised>();
    ASSERT_NE(raised, nullptr);
    // The inner box, raised by `shift`, must reach exactly the outer height and depth. Otherwise
    // the drawn content would lie off the box it claims.
    EXPECT_NEAR(raised->inner->height + raised->shift, box.height, 1e-9);
    EXPECT_NEAR(raised->inner->depth - raised->shift, box.depth, 1e-9);
}

TEST(NodeDispatch, ColourAppliesToTheContent) {
    const LayoutBox box = only_child(lay(math(pn::Color{"red", {mathord("x")}})));
    // The colour is set on the box and again on its first child, so drawing the children alone
    // still shows red.
    const Color red{1, 0, 0, 1};
    EXPECT_EQ(box.color, red);
    EXPECT_EQ(box.as<BoxContent::HBox>()->children[0].color, red);
    // An unreadable colour keeps the current one.
    EXPECT_EQ(only_child(lay(math(pn::Color{"zzz", {mathord("x")}}))).color, Color{});
}

TEST(NodeDispatch, PoorMansBoldKeepsTheBodyWidth) {
    // Poor man's bold draws the body four times in an `HBox`, yet reports the width of a single
    // `x`.
    const LayoutBox box = only_child(lay(math(pn::Pmb{"mord", {mathord("x")}})));
    EXPECT_NEAR(box.width, 0.57153, 1e-9);
    EXPECT_EQ(box.as<BoxContent::HBox>()->children.size(), 4u);
}

TEST(NodeDispatch, OperatorCentring) {
    // A name-only operator is left as built; the Size1 sum is already centred on the axis.
    const LayoutBox sin = only_child(lay(op_name("\\sin")));
    EXPECT_TRUE(sin.is<BoxContent::HBox>());
    const LayoutBox sum = only_child(lay(op_symbol("\\sum", false)));
    EXPECT_NEAR(sum.height, 0.75, 1e-6);
    EXPECT_NEAR(sum.depth, 0.25001, 1e-6);
}

// One node of every kind, each with the smallest content its fields allow.
NodeList one_of_each_kind() {
    // Every node of this list feeds the next test. That test counts the kinds covered, so a new
    // node kind fails it until a node of that kind is added here.
    NodeList nodes;
    const ParseNode x = mathord("x");
    nodes.push_back(math(pn::Atom{pn::AtomFamily::Rel, "="}));
    nodes.push_back(mathord("y"));
    nodes.push_back(textord("1"));
    nodes.push_back(math(pn::OpToken{"\\sum"}));
    nodes.push_back(math(pn::AccentToken{"\\hat"}));
    nodes.push_back(spacing("\\quad"));
    nodes.push_back(group({x}));
    nodes.push_back(supsub(x, x, x));
    nodes.push_back(frac(x, x));
    nodes.push_back(sqrt(x, x));
    nodes.push_back(math(pn::Accent{"\\hat", false, true, x}));
    nodes.push_back(math(pn::AccentUnder{"\\utilde", true, false, x}));
    nodes.push_back(op_symbol("\\int", false));
    nodes.push_back(math(pn::OperatorName{{x}, false, false, false}));
    nodes.push_back(math(pn::Font{"mathbf", x}));
    nodes.push_back(math(pn::Text{{text_char("a")}, "\\textit"}));
    nodes.push_back(math(pn::Color{"blue", {x}}));
    nodes.push_back(math(pn::ColorToken{"red"}));
    nodes.push_back(math(pn::Size{measure(1, "em"), false}));
    nodes.push_back(styling(pn::StyleStr::Scriptscript, {x}));
    nodes.push_back(sizing(1, {x}));
    nodes.push_back(math(pn::DelimSizing{4, "mopen", "("}));
    // The `Middle` between two bodies exercises middle delimiters inside `\left`/`\right`. The
    // standalone `Middle` and `LeftRightRight` below are laid out outside any pair.
    nodes.push_back(math(pn::LeftRight{{x, math(pn::Middle{"|"}), x}, "\\{", "]", std::nullopt}));
    nodes.push_back(math(pn::LeftRightRight{")", std::nullopt}));
    nodes.push_back(math(pn::Middle{"|"}));
    nodes.push_back(math(pn::Overline{x}));
    nodes.push_back(math(pn::Underline{x}));
    nodes.push_back(math(pn::Rule{std::nullopt, measure(1, "pt"), measure(2, "pt")}));
    nodes.push_back(math(pn::Kern{measure(1, "mu")}));
    nodes.push_back(math(pn::Phantom{{x}}));
    nodes.push_back(math(pn::VPhantom{x}));
    nodes.push_back(math(pn::Smash{x, true, true}));
    nodes.push_back(math(pn::MClass{"mbin", {x}, true}));
    pn::Array array;
    array.body = {{x, x}, {x}};
    nodes.push_back(math(array));
    pn::Array cd;
    // A CD array whose single cell is an arrow. The later `CdArrow`, `CdLabel` and `CdLabelParent`
    // nodes stand outside any diagram.
    cd.body = {{math(pn::CdArrow{"right", x, std::nullopt})}};
    cd.isCD = true;
    nodes.push_back(math(cd));
    nodes.push_back(math(pn::Environment{"matrix", x}));
    nodes.push_back(math(pn::Infix{"\\frac", std::nullopt}));
    nodes.push_back(math(pn::Internal{}));
    nodes.push_back(math(pn::Verb{"a b", true}));
    nodes.push_back(math(pn::Href{"https://example.org", {x}}));
    nodes.push_back(math(pn::Url{"https://example.org"}));
    nodes.push_back(math(pn::Raw{"raw"}));
    nodes.push_back(math(pn::HBox{{text_char("b")}}));
    nodes.push_back(math(pn::HorizBrace{"\\overbrace", true, x}));
    // The underbrace takes its label as a subscript, so it is wrapped in a `supsub` with no
    // superscript.
    nodes.push_back(supsub(math(pn::HorizBrace{"\\underbrace", false, x}), std::nullopt, x));
    nodes.push_back(math(pn::Enclose{"\\fbox", std::nullopt, std::nullopt, x}));
    nodes.push_back(math(pn::Lap{"clap", x}));
    nodes.push_back(math(pn::MathChoice{{x}, {x}, {x}, {x}}));
    nodes.push_back(math(pn::RaiseBox{measure(0.5, "ex"), x}));
    nodes.push_back(math(pn::VCenter{x}));
    nodes.push_back(math(pn::XArrow{"\\xrightarrow", x, x}));
    nodes.push_back(math(pn::Pmb{"mord", {x}}));
    nodes.push_back(math(pn::Tag{{x}, {textord("1")}}));
    nodes.push_back(math(pn::NoNumber{}));
    nodes.push_back(math(pn::Html{{{"style", "color: red"}}, {x}}));
    nodes.push_back(math(pn::HtmlMathMl{{x}, {x}}));
    nodes.push_back(math(
        pn::IncludeGraphics{"alt", measure(1, "em"), measure(1, "em"), measure(1, "em"), "a.png"}));
    nodes.push_back(math(pn::CdLabel{"left", x}));
    nodes.push_back(math(pn::CdLabelParent{x}));
    nodes.push_back(math(pn::CdArrow{"down", std::nullopt, x}));
    pn::ProofBranch branch;
    branch.conclusion = {x};
    branch.premises.push_back(
        pn::ProofBranch{{x}, {}, std::nullopt, std::nullopt, pn::ProofLineStyle::Solid, false});
    nodes.push_back(math(pn::ProofTree{branch}));
    // This is a `supsub` with no base and only a superscript.
    nodes.push_back(supsub(std::nullopt, textord("2"), std::nullopt));
    nodes.push_back(cr());
    nodes.push_back(x);
    return nodes;
}

// Checks the three sizes only, not the boxes inside.
bool all_finite(const LayoutBox& box) {
    return std::isfinite(box.width) && std::isfinite(box.height) && std::isfinite(box.depth);
}

TEST(NodeDispatch, EveryKindLaysOutInEveryStyle) {
    const NodeList nodes = one_of_each_kind();
    // `seen` is indexed by node kind. The count equals `kNodeKindCount` only if every kind appears
    // in the list at least once.
    std::vector<bool> seen(pn::kNodeKindCount, false);
    for (const ParseNode& n : nodes) seen[static_cast<std::size_t>(n.kind())] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(pn::kNodeKindCount));

    // Styles 0 to 7 are cast from integers. The whole list must lay out finite, wider than 1 em,
    // and yield display items in each style.
    for (int s = 0; s < 8; ++s) {
        const auto style = static_cast<MathStyle>(s);
        const LayoutBox box = lay(nodes, style);
        EXPECT_TRUE(all_finite(box)) << s;
        EXPECT_GT(box.width, 1.0) << s;
        const auto list = morva_layout::to_display::to_display_list(box);
        EXPECT_FALSE(list.items.empty()) << s;
    }
}

// The families fill the table: every kind has a routine except those that draw nothing. A kind
// missing here is a family whose registration did not reach the table.
TEST(NodeDispatch, OnlyTheKindsThatDrawNothingLackARoutine) {
    // This builds the names of the kinds without a routine, in kind order and separated by single
    // spaces. Registering one of them, or losing one elsewhere, changes the string.
    const auto& routines = morva_layout::engine::layout_routines();
    std::string without_routine;
    for (std::size_t i = 0; i < pn::kNodeKindCount; ++i) {
        const auto kind = static_cast<pn::NodeKind>(i);
        if (routines.has_routine(kind)) continue;
        if (!without_routine.empty()) without_routine += ' ';
        without_routine += pn::kind_type_name(kind);
    }
    EXPECT_EQ(without_routine,
              "accent-token color-token size leftright-right environment cr infix internal url "
              "raw nonumber includegraphics cdlabel cdlabelparent");
}

// Two distinct routines for `OrdGroup`. Their bodies never run, because only the second
// registration matters.
LayoutBox first_ordgroup_routine(const pn::OrdGroup&, const ScopedOptions&) {
    return LayoutBox{};
}
LayoutBox second_ordgroup_routine(const pn::OrdGroup&, const ScopedOptions&) {
    return LayoutBox{};
}

// Two families claiming one kind is a fault of the program, found when the table is built.
TEST(NodeDispatchDeathTest, TwoRoutinesForOneKindEndTheProgram) {
    // A local table, so the fatal duplicate registration leaves `layout_routines()` untouched. The
    // expected message names the kind.
    morva_layout::engine::LayoutRoutines routines;
    routines.add<first_ordgroup_routine>();
    EXPECT_DEATH(routines.add<second_ordgroup_routine>(),
                 "two layout routines for the node kind ordgroup");
}

}  // namespace
}  // namespace layout_test
