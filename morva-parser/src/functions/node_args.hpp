#pragma once

// How the handlers read what they receive: an argument group as a list or as the one node it
// holds, the text of a symbol, the atom class an argument implies, and where the enclosing
// expression ends.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::functions::node_args {

namespace pn = morva_parser::parse_node;

// Argument `index` of a handler, moved out. The parser passes every mandatory argument of a
// row, so the empty group stands in only for a call that bypassed the registry.
inline pn::ParseNode take(Args& args, std::size_t index) {
    if (index >= args.size()) return pn::ParseNode(pn::Mode::Math, pn::OrdGroup{{}, std::nullopt});
    return std::move(args[index]);
}

// The text at which the enclosing expression ends, for a handler that reads the rest of it.
inline std::optional<std::string_view> enclosing_break(const FunctionContext& context) {
    if (!context.break_on_token_text) return std::nullopt;
    return *context.break_on_token_text;
}

// The body of an ordgroup, or the node itself as a list of one. The node is taken by
// reference: the body leaves it in place rather than after a move of the node into a parameter.
inline pn::NodeList as_list(pn::ParseNode&& node) {
    if (auto* group = node.as<pn::OrdGroup>()) return std::move(group->body);
    pn::NodeList list;
    list.push_back(std::move(node));
    return list;
}

// The only element of a one-element ordgroup, or the node itself.
inline pn::ParseNode as_one_node(pn::ParseNode&& node) {
    // Moved straight into the result: a named copy on one of two return paths is moved twice.
    if (auto* group = node.as<pn::OrdGroup>(); group && group->body.size() == 1) {
        return std::move(group->body.front());
    }
    return std::move(node);
}

// as_list of argument `index`, read where the argument lies rather than from a moved copy; the
// empty list for a call that bypassed the registry, as the empty group of take gives.
inline pn::NodeList take_list(Args& args, std::size_t index) {
    if (index >= args.size()) return {};
    return as_list(std::move(args[index]));
}

// as_one_node of argument `index`, read where the argument lies; the empty group of take for a
// call that bypassed the registry.
inline pn::ParseNode take_one_node(Args& args, std::size_t index) {
    if (index >= args.size()) return take(args, index);
    return as_one_node(std::move(args[index]));
}

// The text of a symbol node (atom, mathord, textord, op-token, accent-token, spacing); none
// for every other kind.
inline const pn::NodeText* symbol_text(const pn::ParseNode& node) {
    if (const auto* n = node.as<pn::Atom>()) return &n->text;
    if (const auto* n = node.as<pn::MathOrd>()) return &n->text;
    if (const auto* n = node.as<pn::TextOrd>()) return &n->text;
    if (const auto* n = node.as<pn::OpToken>()) return &n->text;
    if (const auto* n = node.as<pn::AccentToken>()) return &n->text;
    if (const auto* n = node.as<pn::Spacing>()) return &n->text;
    return nullptr;
}

// "mbin" or "mrel" when the node, or the first element of a non-empty group, is a binary or
// relation atom; "mord" for everything else.
inline std::string binrel_class(const pn::ParseNode& node) {
    const pn::ParseNode* first = &node;
    if (const auto* group = node.as<pn::OrdGroup>(); group && !group->body.empty()) {
        first = &group->body.front();
    }
    if (const auto* atom = first->as<pn::Atom>()) {
        if (atom->family == pn::AtomFamily::Bin) return "mbin";
        if (atom->family == pn::AtomFamily::Rel) return "mrel";
    }
    return "mord";
}

}  // namespace morva_parser::functions::node_args
