// Braces and brackets over or under a base. The brace is still to come: the base is laid
// out alone.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::horiz_brace {

namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_horiz_brace(const pn::HorizBrace& node, const ScopedOptions& options) {
    return layout_node(*node.base, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_horiz_brace>();
}

}  // namespace morva_layout::engine::horiz_brace
