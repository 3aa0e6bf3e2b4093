#pragma once

// The kinds of output node that the TeX writer knows, by the text of their "type_". A node made
// by the actions carries its kind as one of these, found when it is made, so that neither the
// writer nor a reader compares kind texts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morva_parser::mhchem {

enum class NodeKind : std::uint8_t {
    Chemfive,
    Arrow,
    Rm,
    RomanNumeral,
    Text,
    TexMath,
    FirstLevelEscape,
    StateOfAggregation,
    StateOfAggregationSubscript,
    Frac,
    PuFrac,
    FracCe,
    Overset,
    Underset,
    Underbrace,
    Color,
    Color0,
    Bond,
    Operator,
    CommaEnumerationL,
    CommaEnumerationM,
    CommaEnumerationS,
    EntitySkip,
    PuSpace1,
    PuSpace2,
    ThousandSeparator,
    CommaDecimal,
    Hyphen,
    AdditionCompound,
    ElectronDot,
    KvX,
    Prime,
    Cdot,
    TightCdot,
    Times,
    Circa,
    Ellipsis,
    Space,
    UpArrow,
    DownArrow,
    Slash,
    SpacedSlash,
    // Not a kind: a node whose "type_" the writer does not know, or that has none.
    Unlisted,
    // Not a kind of the machines either: nodes already written as TeX while they were made
    // (see Node::written_cost).
    Written,
};

inline constexpr std::size_t kListedKinds = static_cast<std::size_t>(NodeKind::Unlisted);

// The "type_" texts, in the order of NodeKind.
inline constexpr std::array<std::string_view, kListedKinds> kNodeKindNames = {
    "chemfive",
    "arrow",
    "rm",
    "roman numeral",
    "text",
    "tex-math",
    "1st-level escape",
    "state of aggregation",
    "state of aggregation subscript",
    "frac",
    "pu-frac",
    "frac-ce",
    "overset",
    "underset",
    "underbrace",
    "color",
    "color0",
    "bond",
    "operator",
    "comma enumeration L",
    "comma enumeration M",
    "comma enumeration S",
    "entitySkip",
    "pu-space-1",
    "pu-space-2",
    "1000 separator",
    "commaDecimal",
    "hyphen",
    "addition compound",
    "electron dot",
    "KV x",
    "prime",
    "cdot",
    "tight cdot",
    "times",
    "circa",
    "ellipsis",
    "space",
    "^",
    "v",
    "/",
    " / ",
};

constexpr std::string_view name_of(NodeKind kind) {
    return kNodeKindNames[static_cast<std::size_t>(kind)];
}

// The kind whose "type_" is `type`; none for a text the writer does not know.
constexpr std::optional<NodeKind> node_kind_named(std::string_view type) {
    for (std::size_t i = 0; i < kListedKinds; ++i) {
        if (kNodeKindNames[i] == type) return static_cast<NodeKind>(i);
    }
    return std::nullopt;
}

}  // namespace morva_parser::mhchem
