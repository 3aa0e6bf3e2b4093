#pragma once

// The output nodes of the chemistry machines: a text that stands for itself, or an object whose
// members keep the order in which they were stored and whose member "type_" names its kind.
// Nodes are only built through RuntimeCtx, which charges every node, member and copied text to
// the parse's budget.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "morva-parser/src/mhchem/node_kind.hpp"
#include "morva-types/src/block_store.hpp"

namespace morva_parser::mhchem {
struct Node;
struct Member;
}  // namespace morva_parser::mhchem

// A conversion builds and drops a list of members per object node and a list of nodes per
// machine run and per member that holds one: their blocks come from the small-block store's
// free lists, where the next conversion takes them back, instead of the general allocator.
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_parser::mhchem::Node);
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_parser::mhchem::Member);

namespace morva_parser::mhchem {

using NodeList = std::vector<Node>;

struct Member {
    // Member names are fixed texts of the program.
    std::string_view key;
    std::variant<std::string, NodeList> value;
};

// Member names are short and often the very same literal: the length, the address and the
// first byte decide most comparisons before the bytes are compared.
inline bool same_key(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.data() == b.data() || a.empty()) return true;
    return a.front() == b.front() && a == b;
}

struct Node {
    std::variant<std::string, std::vector<Member>> value;
    // An object's "type_", kept beside its other members rather than among them: every writer
    // and reader of a node asks for it, and most nodes have no other member. It is a text of
    // the program, which outlives every node; a kind the writer does not know stays a member.
    std::string_view kind;
    bool has_kind = false;
    // The kind as the writer knows it, when `kind` is one of its kinds.
    NodeKind listed = NodeKind::Unlisted;
    // A node of kind Written holds the TeX of nodes that were written when they were made, during
    // the first run of a conversion (see Charges), instead of the nodes: what writing them
    // charges ("text append" and the like, in bytes; kWrittenCostTooLarge when it does not fit
    // here) and the levels of the depth counter it takes beyond the one it is written at, and
    // how many nodes it stands for (at most 255).
    std::uint8_t written_levels = 0;
    std::uint8_t written_nodes = 0;
    std::uint32_t written_cost = 0;
    static constexpr std::uint32_t kWrittenCostTooLarge = UINT32_MAX;

    // A text node (a written node holds a text too, but it is an object of its own kind).
    bool is_string() const { return !has_kind && std::holds_alternative<std::string>(value); }
    const std::string* string() const {
        return has_kind ? nullptr : std::get_if<std::string>(&value);
    }
    const std::vector<Member>* members() const { return std::get_if<std::vector<Member>>(&value); }

    const Member* find(std::string_view key) const {
        const auto* list = members();
        if (!list) return nullptr;
        for (const Member& m : *list) {
            if (same_key(m.key, key)) return &m;
        }
        return nullptr;
    }
    // The member's text; none when it is missing or holds a list.
    std::optional<std::string_view> text(std::string_view key) const {
        const Member* m = find(key);
        if (!m) return std::nullopt;
        const auto* s = std::get_if<std::string>(&m->value);
        return s ? std::optional<std::string_view>(*s) : std::nullopt;
    }
    // The member's list; null when it is missing or holds a text.
    const NodeList* list(std::string_view key) const {
        const Member* m = find(key);
        return m ? std::get_if<NodeList>(&m->value) : nullptr;
    }
    // The kind named by "type_"; none for a string node or when "type_" is missing or no text.
    std::optional<std::string_view> type() const {
        if (has_kind) return kind;
        return text("type_");
    }
    // The kind the writer knows it by; Unlisted for a string node, a node without "type_" and a
    // "type_" the writer does not know.
    NodeKind writer_kind() const {
        if (has_kind || is_string()) return listed;
        const auto named = type();
        return named ? node_kind_named(*named).value_or(NodeKind::Unlisted) : NodeKind::Unlisted;
    }

    // Makes the node an object of a listed kind with room for `members` members besides it.
    void make_object(NodeKind known, std::size_t room) {
        auto& list = value.emplace<std::vector<Member>>();
        if (room > 0) list.reserve(room);
        kind = name_of(known);
        has_kind = true;
        listed = known;
    }
};

static_assert(sizeof(Node) <= 64, "a node stays within a block of two units");

// How many nodes a list holds, counting those a written node stands for (up to 255 of them).
inline std::size_t node_count(const NodeList& list) {
    std::size_t count = 0;
    for (const Node& node : list)
        count += node.listed == NodeKind::Written ? node.written_nodes : 1;
    return count;
}

}  // namespace morva_parser::mhchem
