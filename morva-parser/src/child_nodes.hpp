#pragma once

// The nodes a child field holds, whatever its shape, for the walks that follow a kind's
// description: `on_node` is called with each single node and `on_list` with each list, in
// order, until one of them returns true. A proof tree's branches are not runs of this kind: a
// walk that enters them measures them on its own.

#include <optional>
#include <variant>
#include <vector>

#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::parse_node {

template <class OnNode, class OnList>
[[gnu::always_inline]] inline bool any_run(const NodeBox& child, OnNode&& on_node, OnList&&) {
    return on_node(*child);
}
template <class OnNode, class OnList>
[[gnu::always_inline]] inline bool any_run(const OptNode& child, OnNode&& on_node, OnList&&) {
    return child && on_node(*child);
}
template <class OnNode, class OnList>
[[gnu::always_inline]] inline bool any_run(const NodeList& child, OnNode&&, OnList&& on_list) {
    return on_list(child);
}
template <class OnNode, class OnList>
[[gnu::always_inline]] inline bool any_run(const std::optional<NodeList>& child, OnNode&&,
                                           OnList&& on_list) {
    return child && on_list(*child);
}
// The rows of an array.
template <class OnNode, class OnList>
[[gnu::always_inline]] inline bool any_run(const std::vector<NodeList>& rows, OnNode&&,
                                           OnList&& on_list) {
    for (const NodeList& row : rows) {
        if (on_list(row)) return true;
    }
    return false;
}
// The bodies of explicit row tags; automatic ones hold no node.
template <class OnNode, class OnList>
[[gnu::always_inline]] inline bool any_run(const std::optional<std::vector<ArrayTag>>& tags,
                                           OnNode&&, OnList&& on_list) {
    if (!tags) return false;
    for (const ArrayTag& tag : *tags) {
        const auto* body = std::get_if<ArrayTag::Explicit>(&tag.value);
        if (body && on_list(body->body)) return true;
    }
    return false;
}

}  // namespace morva_parser::parse_node
