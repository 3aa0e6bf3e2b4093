#pragma once

// The text of a node that stands for one symbol, as column arguments and counts read it.

#include <optional>
#include <string_view>

#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::environments {

// The text of an atom, mathord, textord, op-token, accent-token or spacing node; none for a
// node of any other kind.
inline std::optional<std::string_view> symbol_text(const parse_node::ParseNode& node) {
    namespace pn = parse_node;
    if (const auto* n = node.as<pn::Atom>()) return n->text;
    if (const auto* n = node.as<pn::MathOrd>()) return n->text;
    if (const auto* n = node.as<pn::TextOrd>()) return n->text;
    if (const auto* n = node.as<pn::OpToken>()) return n->text;
    if (const auto* n = node.as<pn::AccentToken>()) return n->text;
    if (const auto* n = node.as<pn::Spacing>()) return n->text;
    return std::nullopt;
}

}  // namespace morva_parser::environments
