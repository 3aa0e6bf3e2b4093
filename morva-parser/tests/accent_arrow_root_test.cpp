// The handlers that put something above, below or around one argument: accents, braces,
// extensible arrows, over- and underlines and radicals.

#include <gtest/gtest.h>

#include "morva-parser/tests/frontend_test_support.hpp"

namespace {

using namespace morva_parser::parse_node;
using frontend_test::parse_json;
using morva_parser::parser::parse;

// The one node a formula parses to; an empty internal node (with a failure) otherwise.
ParseNode single_node(std::string_view tex) {
    // parse returns either the node list or an error carrying a message, so both failure kinds are
    // reported through one branch.
    auto nodes = parse(tex);
    if (!nodes || nodes->size() != 1) {
        // The failure text names the formula and says whether parsing failed or gave a count other
        // than one.
        ADD_FAILURE() << tex << ": " << (nodes ? "not one node" : nodes.error().message);
        return ParseNode();
    }
    // The front node is moved out, and the rest of the list is dropped when nodes goes out of
    // scope.
    ParseNode node = std::move(nodes->front());
    return node;
}

// One expected accent: its label, both flags and the kind of its base after any group unwrapping.
struct AccentCase {
    const char* tex;
    const char* label;
    bool stretchy;
    bool shifty;
    NodeKind base_kind;
};

TEST(AccentHandlers, LabelFlagsAndBase) {
    const AccentCase cases[] = {
        // A one-element group is unwrapped, a longer one kept.
        {"\\hat{x}", "\\hat", false, true, NodeKind::MathOrd},
        {"\\hat{xy}", "\\hat", false, true, NodeKind::OrdGroup},
        {"\\ddddot{x}", "\\ddddot", false, true, NodeKind::MathOrd},
        {"\\vec v", "\\vec", false, true, NodeKind::MathOrd},
        {"\\widehat{xy}", "\\widehat", true, true, NodeKind::OrdGroup},
        {"\\widecheck{x}", "\\widecheck", true, true, NodeKind::MathOrd},
        {"\\overrightarrow{AB}", "\\overrightarrow", true, false, NodeKind::OrdGroup},
        {"\\overgroup{x}", "\\overgroup", true, false, NodeKind::MathOrd},
        {"\\overrightharpoon{x}", "\\overrightharpoon", true, false, NodeKind::MathOrd},
    };
    // ASSERT_TRUE inside the loop ends the whole test on the first non-accent, so later cases are
    // skipped; SCOPED_TRACE names the formula in every failure.
    for (const AccentCase& c : cases) {
        SCOPED_TRACE(c.tex);
        const ParseNode node = single_node(c.tex);
        const auto* accent = node.as<Accent>();
        ASSERT_TRUE(accent);
        EXPECT_EQ(node.mode, Mode::Math);
        // The accent node itself carries no location, while its argument does, as the JSON in the
        // under-accent test shows.
        EXPECT_FALSE(node.loc);
        EXPECT_EQ(accent->label, c.label);
        EXPECT_EQ(accent->isStretchy, c.stretchy);
        EXPECT_EQ(accent->isShifty, c.shifty);
        // Per the cases above, \hat{x} gives a MathOrd base and \hat{xy} keeps the OrdGroup.
        EXPECT_EQ(accent->base->kind(), c.base_kind);
    }
}

TEST(AccentHandlers, TextAccentsAreTextModeAlsoInMath) {
    const ParseNode umlaut = single_node("\\\"{a}");
    const auto* accent = umlaut.as<Accent>();
    ASSERT_TRUE(accent);
    // The node is in text mode even though the formula is parsed as math.
    EXPECT_EQ(umlaut.mode, Mode::Text);
    EXPECT_EQ(accent->label, "\\\"");
    EXPECT_EQ(accent->isStretchy, false);
    EXPECT_EQ(accent->isShifty, true);
    // The argument is kept as it was read: the group is not unwrapped.
    ASSERT_TRUE(accent->base->is<OrdGroup>());
    // A one-element body shows the braces were kept as a group, unlike \hat{x}, whose base is the
    // bare MathOrd.
    EXPECT_EQ(accent->base->as<OrdGroup>()->body.size(), 1u);

    // A primitive argument may be a single token.
    const ParseNode circled = single_node("\\textcircled a");
    ASSERT_TRUE(circled.is<Accent>());
    EXPECT_EQ(circled.mode, Mode::Text);
    // An unbraced single token gives a MathOrd base directly.
    EXPECT_TRUE(circled.as<Accent>()->base->is<MathOrd>());
}

TEST(AccentHandlers, UnderAccentsBracesLinesAndRoots) {
    // In the input, "{" sits at offset 7 and "A" at 8, so A spans 8..9, B spans 9..10 and the
    // group spans 7..11, braces included. The accentUnder node has no loc.
    EXPECT_EQ(
        parse_json("\\utilde{AB}"),
        R"json([{"type":"accentUnder","mode":"math","label":"\\utilde","isStretchy":true,"isShifty":false,"base":{"type":"ordgroup","mode":"math","body":[{"type":"mathord","mode":"math","text":"A","loc":{"start":8,"end":9}},{"type":"mathord","mode":"math","text":"B","loc":{"start":9,"end":10}}],"loc":{"start":7,"end":11}}}])json");

    // Each formula is paired with the isOver value expected for it.
    const std::pair<const char*, bool> braces[] = {
        {"\\overbrace{x}", true},
        {"\\underbrace{x}", false},
        {"\\overbracket{x}", true},
        {"\\underbracket{x}", false},
    };
    for (const auto& [tex, over] : braces) {
        const ParseNode node = single_node(tex);
        ASSERT_TRUE(node.is<HorizBrace>()) << tex;
        EXPECT_EQ(node.as<HorizBrace>()->isOver, over) << tex;
        // The command is the text before "{", for example "\\overbrace", and the node's label must
        // equal it.
        const std::string_view command =
            std::string_view(tex).substr(0, std::string_view(tex).find('{'));
        EXPECT_EQ(node.as<HorizBrace>()->label, command);
    }

    EXPECT_TRUE(single_node("\\overline{x}").is<Overline>());
    // Even an unbraced single token ends up as an OrdGroup body here.
    EXPECT_TRUE(single_node("\\underline x").as<Underline>()->body->is<OrdGroup>());

    const ParseNode root = single_node("\\sqrt{x}");
    ASSERT_TRUE(root.is<Sqrt>());
    // Without brackets no index is set.
    EXPECT_FALSE(root.as<Sqrt>()->index);
    const ParseNode cube = single_node("\\sqrt[n]{x}");
    ASSERT_TRUE(cube.as<Sqrt>()->index);
    // The optional argument [n] becomes an OrdGroup whose first element is the MathOrd "n".
    EXPECT_EQ(cube.as<Sqrt>()->index->as<OrdGroup>()->body.front().as<MathOrd>()->text, "n");
}

TEST(AccentHandlers, ArrowLabels) {
    const ParseNode plain = single_node("\\xrightarrow{f}");
    ASSERT_TRUE(plain.is<XArrow>());
    EXPECT_EQ(plain.as<XArrow>()->label, "\\xrightarrow");
    EXPECT_TRUE(plain.as<XArrow>()->body->is<OrdGroup>());
    // below stays empty when there is no optional argument.
    EXPECT_FALSE(plain.as<XArrow>()->below);

    // The optional [g] fills below and the mandatory {f} fills body.
    const ParseNode both = single_node("\\xleftarrow[g]{f}");
    ASSERT_TRUE(both.as<XArrow>()->below);
    EXPECT_EQ(both.as<XArrow>()->below->as<OrdGroup>()->body.front().as<MathOrd>()->text, "g");
    EXPECT_EQ(both.as<XArrow>()->body->as<OrdGroup>()->body.front().as<MathOrd>()->text, "f");

    // What chemistry writes for its arrows.
    EXPECT_TRUE(single_node("\\xrightarrow{}").as<XArrow>()->body->as<OrdGroup>()->body.empty());
}

}  // namespace
