#pragma once

// The one description of a node kind's fields: whether the kind moves as bytes, then every
// field in the order of the kind's JSON form, and, among them, its children with the style each
// is laid out in. The walks over the tree (the stack guard's measure, the layout's \middle
// search, the JSON writer) and the node's move follow these descriptions rather than naming
// kinds, so what a kind holds is stated in one place.
//
// Under each kind struct in parse_node.hpp:
//
//     MORVA_DESCRIBE_KIND(Sqrt, AsBytes, MORVA_CHILD(body, Cramped), MORVA_CHILD(index,
//     RootIndex));
//
// The JSON key of a field is its member's name. A kind that is not described does not compile
// (KindFields has no general definition), nor does a description that leaves out a member,
// names one twice or says the kind moves otherwise than its members do (parse_node.cpp checks
// each kind of the list).

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace morva_parser::parse_node {

// The style a child is laid out in, relative to its parent's style.
enum class ChildStyle : std::uint8_t {
    Same,
    Cramped,      // the cramped form: radicands, overlined and accented bases
    TextAtLeast,  // script styles move up to text: \text, size changes
    Sup,
    Sub,
    FracNum,
    FracDen,
    RootIndex,
    Stated,  // the style the node's own `style` field names: \displaystyle and its kin
    // The branches of \mathchoice, of which only the one for the parent's style is laid out.
    DisplayBranch,
    TextBranch,
    ScriptBranch,
    ScriptScriptBranch,
    // Set apart as a formula of its own (equation tags, proof trees, \hbox): a walk along the
    // parent's math list does not enter it.
    Apart,
    Unused,  // kept in the tree, never laid out
};

// How the stack guard counts a child, beyond its nodes: at which level, and how many times the
// layout draws it.
struct ChildWeight {
    bool at_parent_level = false;  // a group's own list, the base of scripts
    std::uint8_t drawn = 1;
};
inline constexpr ChildWeight kAtParentLevel{.at_parent_level = true};
inline constexpr ChildWeight kDrawnTwice{.drawn = 2};

// How a node moves the struct of a kind it holds in place. AsBytes: a copy of its bytes, the old
// ones abandoned without their destructor, which every member must allow (numbers, flags, node
// texts, lists, boxes, dimensions, optionals of these); MemberWise: each member's own move, for
// a kind with a member that points into itself (a std::string keeps short text in place) or
// whose move is not known to allow it (a map, a nested struct).
enum class Moves : std::uint8_t { AsBytes, MemberWise };

// What the JSON form writes for an absent optional field.
enum class Absent : std::uint8_t { Omitted, Null };

// A field that holds no node: a member of the kind struct and its JSON key.
template <auto Member, Absent IfAbsent = Absent::Omitted>
struct Field {
    static constexpr auto member = Member;
    static constexpr Absent if_absent = IfAbsent;
    static constexpr bool is_child = false;
    const char* name;
};

// A field that holds the kind's child nodes.
template <auto Member, ChildStyle Style, ChildWeight Weight = ChildWeight{}>
struct Child {
    static constexpr auto member = Member;
    static constexpr Absent if_absent = Absent::Omitted;
    static constexpr bool is_child = true;
    static constexpr ChildStyle style = Style;
    static constexpr ChildWeight weight = Weight;
    const char* name;
};

// The description of a kind: `moves` says how its struct moves, `fields` is a tuple of Field
// and Child, in JSON order.
template <class Kind>
struct KindFields;

template <class Kind>
concept DescribedKind = requires {
    KindFields<Kind>::fields;
};

namespace kind_fields_detail {

template <class F, class Described>
[[gnu::always_inline]] constexpr bool call_if_child(F& f, const Described& described) {
    if constexpr (Described::is_child) {
        return f(described);
    } else {
        return false;
    }
}
template <class Kind, class F, std::size_t... I>
[[gnu::always_inline]] constexpr bool any_child(F& f, std::index_sequence<I...>) {
    return (call_if_child(f, std::get<I>(KindFields<Kind>::fields)) || ...);
}
template <class Kind, class F, std::size_t... I>
[[gnu::always_inline]] constexpr void for_each_field(F& f, std::index_sequence<I...>) {
    (f(std::get<I>(KindFields<Kind>::fields)), ...);
}
template <class Kind>
using FieldIndexes = std::make_index_sequence<
    std::tuple_size_v<std::remove_const_t<decltype(KindFields<Kind>::fields)>>>;

}  // namespace kind_fields_detail

// Calls `f` with each field descriptor of Kind, in order.
template <class Kind, class F>
[[gnu::always_inline]] constexpr void for_each_field(F&& f) {
    kind_fields_detail::for_each_field<Kind>(f, kind_fields_detail::FieldIndexes<Kind>());
}

// Calls `f` with each child descriptor of Kind, in order, until one call returns true. Inlined
// whole: the walks over the tree call it for every node.
template <class Kind, class F>
[[gnu::always_inline]] constexpr bool any_child(F&& f) {
    return kind_fields_detail::any_child<Kind>(f, kind_fields_detail::FieldIndexes<Kind>());
}

}  // namespace morva_parser::parse_node

// The description of a kind, written in namespace morva_parser::parse_node under its struct:
// the kind, how it moves (AsBytes or MemberWise), then its fields. Inside it, `Kind` is the kind
// described.
// clang-format off
#define MORVA_DESCRIBE_KIND(KindName, Moving, ...)              \
    template <>                                                 \
    struct KindFields<KindName> {                               \
        using Kind = KindName;                                  \
        static constexpr Moves moves = Moves::Moving;           \
        static constexpr auto fields = std::tuple{__VA_ARGS__}; \
    }
// A field; MORVA_FIELD(name, Absent::Null) writes an absent optional as null.
#define MORVA_FIELD(name, ...) \
    ::morva_parser::parse_node::Field<&Kind::name __VA_OPT__(,) __VA_ARGS__>{#name}
// A child laid out in the ChildStyle named; a ChildWeight may follow.
#define MORVA_CHILD(name, style, ...)                                               \
    ::morva_parser::parse_node::Child<&Kind::name,                                  \
                                      ::morva_parser::parse_node::ChildStyle::style \
                                      __VA_OPT__(,) __VA_ARGS__>{#name}
// clang-format on
