#pragma once

// How handlers read the shape of an argument they were given: its nodes as a list, the text of
// a symbol node, and the atom class an argument stands for next to its neighbours.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::functions::argument_shapes {

using parse_node::NodeList;
using parse_node::ParseNode;

// A braced argument contributes its contents; any other argument is a list of itself.
inline NodeList as_list(ParseNode&& arg) {
    if (auto* group = arg.as<parse_node::OrdGroup>()) return std::move(group->body);
    NodeList list;
    list.push_back(std::move(arg));
    return list;
}

// The text of an atom, mathord, textord, op-token, accent-token or spacing node; none for
// every other kind.
inline std::optional<std::string_view> symbol_text(const ParseNode& node) {
    namespace pn = parse_node;
    if (const auto* n = node.as<pn::Atom>()) return n->text;
    if (const auto* n = node.as<pn::MathOrd>()) return n->text;
    if (const auto* n = node.as<pn::TextOrd>()) return n->text;
    if (const auto* n = node.as<pn::OpToken>()) return n->text;
    if (const auto* n = node.as<pn::AccentToken>()) return n->text;
    if (const auto* n = node.as<pn::Spacing>()) return n->text;
    return std::nullopt;
}

// "mbin" or "mrel" when the argument, or the first node of a non-empty braced argument, is a
// binary or relation atom; "mord" otherwise.
inline std::string binrel_class(const ParseNode& arg) {
    const ParseNode* node = &arg;
    if (const auto* group = arg.as<parse_node::OrdGroup>(); group && !group->body.empty()) {
        node = &group->body.front();
    }
    if (const auto* atom = node->as<parse_node::Atom>()) {
        if (atom->family == parse_node::AtomFamily::Bin) return "mbin";
        if (atom->family == parse_node::AtomFamily::Rel) return "mrel";
    }
    return "mord";
}

}  // namespace morva_parser::functions::argument_shapes
