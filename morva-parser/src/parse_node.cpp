#include "morva-parser/src/parse_node.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace morva_parser::parse_node {

namespace {

constexpr std::array<std::string_view, kNodeKindCount> kTypeNames = {
#define MORVA_NODE_KIND(Kind, type_name) type_name,
#include "morva-parser/src/node_kinds.def"
};

// The number of members of an aggregate: the most initialisers it takes (fewer may not do, as
// a box member has no default). The stand-in converts to any member type; its conversion is
// const&&-qualified, so that a member's own constructor from it, where there is one, is chosen
// over the conversion rather than clashing with it.
struct AnyMember {
    template <class T>
    operator T&() const&&;  // NOLINT(implicit): never defined, only named in unevaluated code
};
template <class Kind, std::size_t... I>
constexpr bool takes_initialisers(std::index_sequence<I...>) {
    return requires {
        Kind{(static_cast<void>(I), AnyMember{})...};
    };
}
template <class Kind, std::size_t N = 24>
constexpr std::size_t member_count() {
    if constexpr (N == 0 || takes_initialisers<Kind>(std::make_index_sequence<N>())) {
        return N;
    } else {
        return member_count<Kind, N - 1>();
    }
}

// Whether the description of a kind names each of its members once: as many fields as members,
// no name twice.
template <class Kind>
constexpr bool names_each_member_once() {
    const auto names = std::apply(
        [](const auto&... field) {
            return std::array<std::string_view, sizeof...(field)>{field.name...};
        },
        KindFields<Kind>::fields);
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            if (names[i] == names[j]) return false;
        }
    }
    return names.size() == member_count<Kind>();
}

// Whether a member stays valid when its bytes are copied to another place and the old ones are
// abandoned: numbers, flags and enums; a node text (inline bytes or a pointer); a list (three
// pointers, its allocator stateless); a box (one pointer); a dimension (a number and a node
// text); an optional of one of these. Anything else is taken to point into itself, as a
// std::string does while its text is short.
template <class Member>
struct MovesAsBytes : std::bool_constant<std::is_trivially_copyable_v<Member>> {};
template <>
struct MovesAsBytes<NodeText> : std::true_type {};
template <>
struct MovesAsBytes<Measurement> : std::true_type {};
template <class Item, class Alloc>
struct MovesAsBytes<std::vector<Item, Alloc>>
    : std::bool_constant<std::allocator_traits<Alloc>::is_always_equal::value> {};
template <class Node>
struct MovesAsBytes<Box<Node>> : std::true_type {};
template <class Node>
struct MovesAsBytes<OptBox<Node>> : std::true_type {};
template <class Member>
struct MovesAsBytes<std::optional<Member>> : MovesAsBytes<Member> {};

// Whether every member of a kind, as its description names them, moves as bytes.
template <class Kind>
constexpr bool members_move_as_bytes() {
    return std::apply(
        [](const auto&... field) {
            return (MovesAsBytes<std::remove_cvref_t<decltype(std::declval<const Kind&>().*
                                                              field.member)>>::value &&
                    ...);
        },
        KindFields<Kind>::fields);
}

// Every kind of the list is described, its description names each of its members, and it says
// the kind moves as bytes exactly when its members allow it: the walks over the tree and the JSON
// form miss no field of any kind, no node is copied as bytes that must not be, and none that may
// be is moved member by member.
#define MORVA_NODE_KIND(Kind, type_name)                                                        \
    static_assert(DescribedKind<Kind>, "no MORVA_DESCRIBE_KIND for " #Kind);                    \
    static_assert(names_each_member_once<Kind>(),                                               \
                  "the description of " #Kind " does not name each of its members once");       \
    static_assert((KindFields<Kind>::moves == Moves::AsBytes) == members_move_as_bytes<Kind>(), \
                  "the description of " #Kind " says it moves otherwise than its members do");
#include "morva-parser/src/node_kinds.def"

}  // namespace

// Lists of nodes are most of a tree's memory: a node stays within eight words, and the node
// store's blocks are counted in nodes.
static_assert(sizeof(ParseNode) == node_store::kNodeBytes);
static_assert(alignof(ParseNode) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
// A node's move is declared noexcept: no kind may have a move that throws.
static_assert(std::is_nothrow_move_constructible_v<NodeData>);
static_assert(std::is_nothrow_move_assignable_v<NodeData>);

ParseNode::ParseNode(FromData, Mode mode_, std::optional<SourceLocation> loc_,
                     const NodeData& data_)
    : mode(mode_), loc(loc_), data(data_) {
    tally_made_of_any_kind();
}
ParseNode::ParseNode(FromData, Mode mode_, std::optional<SourceLocation> loc_, NodeData&& data_)
    : mode(mode_), loc(loc_), data(std::move(data_)) {
    tally_made_of_any_kind();
}
ParseNode::ParseNode(const ParseNode& other) : mode(other.mode), loc(other.loc), data(other.data) {
    tally_made_of_any_kind();
}
void ParseNode::tally_made_of_any_kind() {
    ++node_tally::tally.nodes;
    if (tallied_as_composite(kind())) ++node_tally::tally.composites;
    if (tallied_as_unbounded(kind())) ++node_tally::tally.unbounded;
    if (kind() == NodeKind::Op) tally_operator_name();
    if (kind() == NodeKind::Array) tally_array_weight();
}
void ParseNode::tally_operator_name() {
    const Op* op = as<Op>();
    if (op && op->name && op->name->size() > node_tally::kBoundedTextBytes) {
        ++node_tally::tally.unbounded;
    }
}
void ParseNode::move_data_member_wise(NodeData&& from) noexcept {
    ::new (static_cast<void*>(&data)) NodeData(std::move(from));
    // The node moved from keeps its kind, and either may end up in a tree: each counts.
    if (tallied_as_composite(kind())) ++node_tally::tally.composites;
}
ParseNode& ParseNode::operator=(const ParseNode& other) {
    mode = other.mode;
    loc = other.loc;
    data = other.data;
    // The node takes the other's kind: counted as a copy made.
    tally_made_of_any_kind();
    return *this;
}
// The old kind is ended and the new one moved in by the move constructor, which copies the
// kinds that move as bytes whole, rather than by the variant's assignment, which visits both
// kinds. The target is most often a node moved from, which ends with a test of its kind.
ParseNode& ParseNode::operator=(ParseNode&& other) noexcept {
    if (this == &other) return *this;
    this->~ParseNode();
    ::new (static_cast<void*>(this)) ParseNode(std::move(other));
    return *this;
}
void ParseNode::destroy_data() noexcept {
    data.~NodeData();
}
void ParseNode::tally_array_weight() {
    const Array* array = as<Array>();
    if (array && array_own_weight(*array) > node_tally::kBoundedTextBytes) {
        ++node_tally::tally.unbounded;
    }
}

std::uint64_t array_own_weight(const Array& array) {
    constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();
    std::size_t longest = 0;
    for (const NodeList& row : array.body) longest = std::max(longest, row.size());
    std::uint64_t weight = 1;
    auto add = [&](std::uint64_t more) {
        if (__builtin_add_overflow(weight, more, &weight)) weight = kSaturated;
    };
    for (const NodeList& row : array.body) add(longest - row.size());
    for (const auto& lines : array.hLinesBeforeRow) add(lines.size());
    return weight;
}

bool operator==(const ParseNode& a, const ParseNode& b) {
    return a.mode == b.mode && a.loc == b.loc && a.data == b.data;
}

std::string_view kind_type_name(NodeKind kind) {
    return kTypeNames[static_cast<std::size_t>(kind)];
}

std::string_view mode_name(Mode m) {
    return m == Mode::Math ? "math" : "text";
}

std::string_view atom_family_name(AtomFamily f) {
    switch (f) {
        case AtomFamily::Bin:
            return "bin";
        case AtomFamily::Close:
            return "close";
        case AtomFamily::Inner:
            return "inner";
        case AtomFamily::Open:
            return "open";
        case AtomFamily::Punct:
            return "punct";
        case AtomFamily::Rel:
            return "rel";
    }
    return "bin";
}

std::string_view style_name(StyleStr s) {
    switch (s) {
        case StyleStr::Display:
            return "display";
        case StyleStr::Text:
            return "text";
        case StyleStr::Script:
            return "script";
        case StyleStr::Scriptscript:
            return "scriptscript";
    }
    return "text";
}

std::string_view align_type_name(AlignType t) {
    return t == AlignType::Align ? "align" : "separator";
}

std::string_view line_style_name(ProofLineStyle s) {
    switch (s) {
        case ProofLineStyle::Solid:
            return "solid";
        case ProofLineStyle::Dashed:
            return "dashed";
        case ProofLineStyle::None:
            return "none";
    }
    return "solid";
}

}  // namespace morva_parser::parse_node
