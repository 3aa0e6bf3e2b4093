#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "morva-parser/src/parse_node.hpp"

namespace {

using namespace morva_parser::parse_node;

ParseNode letter(std::string_view text) {
    return ParseNode(Mode::Math, MathOrd{text}, SourceLocation{1, 2});
}

// One node of each way a node moves: kinds moved as a copy of their bytes (inline text, text on
// the heap, lists, boxes, a large kind in its box) and kinds moved member-wise (a std::string
// kept in the node).
NodeList nodes_of_each_move() {
    NodeList nodes;
    nodes.push_back(letter("x"));
    nodes.emplace_back(Mode::Text, TextOrd{std::string(40, 'w')});
    nodes.emplace_back(Mode::Math, Atom{AtomFamily::Rel, "="});
    NodeList body;
    body.push_back(letter("a"));
    body.push_back(letter("b"));
    nodes.emplace_back(Mode::Math, OrdGroup{body, std::nullopt}, SourceLocation{0, 5});
    nodes.emplace_back(Mode::Math, SupSub{OptNode(letter("y")), OptNode(letter("2")), OptNode()});
    nodes.emplace_back(Mode::Math, Font{"mathbf", NodeBox(letter("z"))});
    nodes.emplace_back(Mode::Math, Sqrt{NodeBox(letter("r")), OptNode(letter("3"))});
    nodes.emplace_back(Mode::Math, Color{"#ff0000", body});
    nodes.emplace_back(Mode::Math, Internal{});
    return nodes;
}

// A move, however it is made, leaves the node it makes equal to the one moved from, and the
// node moved from can be destroyed or given a value again.
TEST(ParseNodeMove, AMovedNodeIsTheNodeItWasMovedFrom) {
    const NodeList originals = nodes_of_each_move();
    for (const ParseNode& original : originals) {
        ParseNode source = original.clone();
        ParseNode moved(std::move(source));
        EXPECT_EQ(moved, original) << original.to_json();
        source = original;
        EXPECT_EQ(source, original) << original.to_json();
    }
}

// A list that grows moves every node it holds to its new storage.
TEST(ParseNodeMove, AGrowingListKeepsItsNodes) {
    const NodeList originals = nodes_of_each_move();
    NodeList list;
    for (int round = 0; round < 8; ++round) {
        for (const ParseNode& original : originals) list.push_back(original.clone());
    }
    ASSERT_EQ(list.size(), 8 * originals.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i], originals[i % originals.size()]) << i;
    }
}

}  // namespace
