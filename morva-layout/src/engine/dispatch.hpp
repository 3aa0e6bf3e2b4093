#pragma once

// The table through which `layout_node` finds the routine of a node's kind, and how the
// families fill it.
//
// A layout family is a file engine/<family>.cpp, named like the command family whose nodes it
// lays out, in namespace `morva_layout::engine::<family>`. It defines, at the start of a line,
//
//     void register_layouts(LayoutRoutines& routines) { routines.add<layout_genfrac>(); }
//
// and the build adds it to the table; nothing else is edited. A routine takes the node's kind
// struct and the options, and, when it needs them, the node's mode:
//
//     LayoutBox layout_genfrac(const pn::GenFrac& node, const ScopedOptions& options);
//     LayoutBox layout_symbol_node(const pn::MathOrd& node, Mode mode, const ScopedOptions&);
//
// The family also states the atom class its kind takes in inter-atom spacing, after the
// routine: one class for every node of the kind, or a function of the kind struct that finds
// it from the node. A kind whose family states none is an ordinary atom (Ord).
//
//     routines.add<layout_op, MathClass::Op>();
//     routines.add<layout_genfrac, genfrac_class>();
//     MathClass genfrac_class(const pn::GenFrac& node);
//
// A kind without a routine lays out as an empty box of size 0, which is the rule of the kinds
// that draw nothing (tokens of arguments, \end, \cr, infix markers ...). Two routines for one
// kind are a fault of the program: the table is not built and the program ends, naming the kind.

#include <array>
#include <cstddef>
#include <type_traits>
#include <variant>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/math_class.hpp"

namespace morva_layout::engine {

namespace layout_dispatch {

namespace pn = morva_parser::parse_node;

// The alternative index of a kind struct in the node variant, which is the kind's index.
template <class Kind, class Variant = pn::NodeData>
struct KindIndex;
template <class Kind, class... Kinds>
struct KindIndex<Kind, std::variant<Kinds...>> {
    static constexpr std::size_t value = [] {
        constexpr bool matches[] = {std::is_same_v<pn::Stored<Kind>, Kinds>...};
        for (std::size_t i = 0; i < sizeof...(Kinds); ++i) {
            if (matches[i]) return i;
        }
        return sizeof...(Kinds);
    }();
    static_assert(value < sizeof...(Kinds), "not a parse node kind");
};

// What a registered routine looks like, and how the table calls it on a node.
template <class Routine>
struct RoutineShape;
template <class Kind>
struct RoutineShape<LayoutBox (*)(const Kind&, const ScopedOptions&)> {
    using KindType = Kind;
    template <auto routine>
    static LayoutBox call(const ParseNode& node, const ScopedOptions& options) {
        return routine(*node.as<Kind>(), options);
    }
};
template <class Kind>
struct RoutineShape<LayoutBox (*)(const Kind&, Mode, const ScopedOptions&)> {
    using KindType = Kind;
    template <auto routine>
    static LayoutBox call(const ParseNode& node, const ScopedOptions& options) {
        return routine(*node.as<Kind>(), node.mode, options);
    }
};

// How the table calls a family's class function on a node.
template <class Function>
struct ClassShape;
template <class Kind>
struct ClassShape<MathClass (*)(const Kind&)> {
    using KindType = Kind;
    template <auto function>
    static MathClass call(const ParseNode& node) {
        return function(*node.as<Kind>());
    }
};

}  // namespace layout_dispatch

// One routine per node kind, indexed by the kind's index.
class LayoutRoutines {
  public:
    using Routine = LayoutBox (*)(const ParseNode& node, const ScopedOptions& options);

    // Every kind starts with the empty box.
    LayoutRoutines();

    // Makes `routine` the layout of the kind its first parameter names, and `atom_class` (a
    // MathClass, or a function of the kind struct) the class of the kind's nodes.
    template <auto routine, auto atom_class = MathClass::Ord>
    void add() {
        using Shape = layout_dispatch::RoutineShape<decltype(+routine)>;
        using Kind = typename Shape::KindType;
        constexpr std::size_t index = layout_dispatch::KindIndex<Kind>::value;
        set(index, &Shape::template call<+routine>);
        if constexpr (std::is_same_v<decltype(atom_class), MathClass>) {
            classes_[index] = {atom_class, nullptr};
        } else {
            using Classify = layout_dispatch::ClassShape<decltype(+atom_class)>;
            static_assert(std::is_same_v<typename Classify::KindType, Kind>,
                          "the class function takes the routine's kind");
            classes_[index] = {MathClass::Ord, &Classify::template call<+atom_class>};
        }
    }

    Routine operator[](std::size_t kind_index) const { return routines_[kind_index]; }
    // The class the node takes in inter-atom spacing, as its kind's family states it.
    MathClass atom_class(const ParseNode& node) const {
        const KindClass& kind_class = classes_[node.data.index()];
        return kind_class.of_node ? kind_class.of_node(node) : kind_class.fixed;
    }
    // Whether a family gave the kind a routine of its own.
    bool has_routine(morva_parser::parse_node::NodeKind kind) const;

  private:
    // A kind's class: `fixed`, unless a function finds it from the node.
    struct KindClass {
        MathClass fixed = MathClass::Ord;
        MathClass (*of_node)(const ParseNode& node) = nullptr;
    };

    void set(std::size_t kind_index, Routine routine);

    std::array<Routine, morva_parser::parse_node::kNodeKindCount> routines_;
    std::array<KindClass, morva_parser::parse_node::kNodeKindCount> classes_{};
};

// The process-wide table, built on first use under the language's once-guard for function-local
// statics and immutable afterwards.
const LayoutRoutines& layout_routines();

// The class a node takes in inter-atom spacing.
inline MathClass node_math_class(const ParseNode& node) {
    return layout_routines().atom_class(node);
}

}  // namespace morva_layout::engine
