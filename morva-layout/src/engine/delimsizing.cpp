// \big, \Big, \bigg, \Bigg and their kin: a delimiter of a fixed size.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/delimiter.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::delimsizing {

namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_delimsizing(const pn::DelimSizing& node, const ScopedOptions& options) {
    return make_sized_delim(node.delim, node.size, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_delimsizing>();
}

}  // namespace morva_layout::engine::delimsizing
