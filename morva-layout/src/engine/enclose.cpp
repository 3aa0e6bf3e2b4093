// Enclosures (\fbox, \colorbox, \cancel ...). The frames and strokes are still to come: the
// content is laid out alone.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::enclose {

namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_enclose(const pn::Enclose& node, const ScopedOptions& options) {
    return layout_node(*node.body, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_enclose>();
}

}  // namespace morva_layout::engine::enclose
