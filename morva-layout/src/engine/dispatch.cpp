// The layout entry and the dispatch of a node to the routine of its kind.

#include "morva-layout/src/engine/dispatch.hpp"

#include <fmt/core.h>

#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/engine/expression.hpp"
#include "morva-layout/src/engine/tag.hpp"
#include "morva-types/src/fatal.hpp"

namespace morva_layout::engine {

// Generated from the family files: calls every family's `register_layouts`.
void register_layout_families(LayoutRoutines& routines);

namespace {

namespace pn = morva_parser::parse_node;

// Its address also marks an empty slot of the table: has_routine and set compare each entry
// against it to tell whether a family has registered that kind.
LayoutBox layout_nothing(const ParseNode&, const ScopedOptions&) {
    return layout_box::empty_box();
}

}  // namespace

LayoutRoutines::LayoutRoutines() {
    // A kind no family registers keeps this routine, so it lays out as an empty box.
    routines_.fill(&layout_nothing);
}

bool LayoutRoutines::has_routine(pn::NodeKind kind) const {
    return routines_[static_cast<std::size_t>(kind)] != &layout_nothing;
}

void LayoutRoutines::set(std::size_t kind_index, Routine routine) {
    // A slot that no longer holds layout_nothing was already filled, so a second registration for
    // the same kind ends the program and names that kind.
    if (routines_[kind_index] != &layout_nothing) {
        const auto name = pn::kind_type_name(static_cast<pn::NodeKind>(kind_index));
        morva_types::morva_fatal(fmt::format("two layout routines for the node kind {}", name));
    }
    routines_[kind_index] = routine;
}

const LayoutRoutines& layout_routines() {
    // The families register before the static is initialised, so every caller sees only the
    // finished table.
    static const LayoutRoutines table = [] {
        LayoutRoutines routines;
        register_layout_families(routines);
        return routines;
    }();
    return table;
}

LayoutBox layout(const NodeList& nodes, const LayoutOptions& options) {
    // Each call of layout gets its own delimiter cache, passed by address into the scoped options.
    LazyDelimiterCache delimiter_cache;
    const ScopedOptions scoped(options, &delimiter_cache);
    if (holds_tag(nodes)) return layout_tagged_equation(nodes, scoped);
    return layout_outermost(nodes, scoped);
}

LayoutBox layout_node(const ParseNode& node, const ScopedOptions& options) {
    // The variant's alternative index is the kind's index, the same index add used to fill the
    // table.
    return layout_routines()[node.data.index()](node, options);
}

}  // namespace morva_layout::engine
