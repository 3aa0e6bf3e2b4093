// Accents over and under a base. Their marks are still to come: the base is laid out alone.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::accent {

namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_accent(const pn::Accent& node, const ScopedOptions& options) {
    return layout_node(*node.base, options);
}

LayoutBox layout_accent_under(const pn::AccentUnder& node, const ScopedOptions& options) {
    return layout_node(*node.base, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_accent>();
    routines.add<layout_accent_under>();
}

}  // namespace morva_layout::engine::accent
