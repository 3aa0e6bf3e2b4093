/*
 * Tests build parse trees here without the parser: each builder wraps a node kind in a ParseNode
 * tagged with math or text mode, and lay hands the tree to the engine with default options except
 * the math style. only_child expects the engine's root to be a horizontal list and gives its first
 * box, which for a one-node formula is that node's layout.
 */
#pragma once

// Small builders of parse nodes for the layout tests, so that a test can state the tree it
// lays out without going through the parser.

#include <optional>
#include <string>
#include <utility>

#include "morva-font/src/metrics.hpp"
#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/scoped_options.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace layout_test {

namespace pn = morva_parser::parse_node;
using morva_layout::layout_box::BoxContent;
using morva_layout::layout_box::LayoutBox;
using morva_layout::layout_options::LayoutOptions;
using morva_layout::scoped_options::ScopedOptions;
using morva_types::Mode;
using morva_types::color::Color;
using morva_types::math_style::MathStyle;
using pn::NodeList;
using pn::ParseNode;

// An abbreviated function template: any node kind is taken by value and moved into a math-mode
// node; text_mode does the same in text mode.
inline ParseNode math(auto kind) {
    return ParseNode(Mode::Math, std::move(kind));
}
inline ParseNode text_mode(auto kind) {
    return ParseNode(Mode::Text, std::move(kind));
}

inline ParseNode mathord(std::string t) {
    return math(pn::MathOrd{std::move(t)});
}
inline ParseNode textord(std::string t) {
    return math(pn::TextOrd{std::move(t)});
}
// Same TextOrd kind as textord, but tagged with text mode.
inline ParseNode text_char(std::string t) {
    return text_mode(pn::TextOrd{std::move(t)});
}
inline ParseNode bin(std::string t) {
    return math(pn::Atom{pn::AtomFamily::Bin, std::move(t)});
}
inline ParseNode rel(std::string t) {
    return math(pn::Atom{pn::AtomFamily::Rel, std::move(t)});
}
inline ParseNode spacing(std::string t) {
    return math(pn::Spacing{std::move(t)});
}
inline ParseNode group(NodeList body) {
    return math(pn::OrdGroup{std::move(body), std::nullopt});
}
inline ParseNode cr() {
    return math(pn::Cr{});
}

// Base, superscript and subscript in that order, each optional: x^2 is supsub(mathord("x"),
// textord("2"), std::nullopt).
inline ParseNode supsub(std::optional<ParseNode> base, std::optional<ParseNode> sup,
                        std::optional<ParseNode> sub) {
    return math(pn::SupSub{pn::OptNode(std::move(base)), pn::OptNode(std::move(sup)),
                           pn::OptNode(std::move(sub))});
}

// Differs from binom only in the fourth field and the delimiters: true with none here, false with
// parentheses there.
inline ParseNode frac(ParseNode n, ParseNode d) {
    pn::GenFrac f{false,        std::move(n), std::move(d), true,
                  std::nullopt, std::nullopt, std::nullopt};
    return math(std::move(f));
}

inline ParseNode binom(ParseNode n, ParseNode d) {
    pn::GenFrac f{false, std::move(n), std::move(d), false, "(", ")", std::nullopt};
    return math(std::move(f));
}

// Without an index this is a square root; sqrt(mathord("x"), textord("3")) adds the index 3.
inline ParseNode sqrt(ParseNode body, std::optional<ParseNode> index = std::nullopt) {
    return math(pn::Sqrt{std::move(body), pn::OptNode(std::move(index))});
}

// A symbol operator such as \sum; `limits` as the command sets it.
inline ParseNode op_symbol(std::string name, bool limits) {
    pn::Op op;
    op.limits = limits;
    op.symbol = true;
    op.name = std::move(name);
    return math(std::move(op));
}

// A named operator such as \sin.
inline ParseNode op_name(std::string name) {
    // Only the name is set; symbol and limits keep Op's defaults, unlike op_symbol.
    pn::Op op;
    op.name = std::move(name);
    return math(std::move(op));
}

inline pn::Measurement measure(double n, std::string unit) {
    return {n, std::move(unit)};
}

// Default LayoutOptions with only the math style changed, so no delimiter cache or other scoped
// state is attached.
inline LayoutOptions options_in(MathStyle style) {
    LayoutOptions o;
    o.style = style;
    return o;
}

inline LayoutBox lay(const NodeList& nodes, MathStyle style = MathStyle::Text) {
    return morva_layout::engine::layout(nodes, options_in(style));
}

// Moves the node into a one-element list, so it lays out as a formula of that single node.
inline LayoutBox lay(ParseNode node, MathStyle style = MathStyle::Text) {
    NodeList nodes;
    nodes.push_back(std::move(node));
    return lay(nodes, style);
}

// The single child of a one-node formula's horizontal list.
inline const LayoutBox& only_child(const LayoutBox& root) {
    // Returns a reference into root; at() throws std::out_of_range when the list is empty.
    return root.as<BoxContent::HBox>()->children.at(0);
}
// For a temporary root the child is moved out, so the result outlives the root; the const overload
// would hand back a reference into the destroyed temporary.
inline LayoutBox only_child(LayoutBox&& root) {
    return std::move(root.as<BoxContent::HBox>()->children.at(0));
}

}  // namespace layout_test
