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

// \bigl, \bigr, \bigm and their kin name the class of their delimiter.
MathClass delimsizing_class(const pn::DelimSizing& node) {
    return mclass_str_to_math_class(node.mclass);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_delimsizing, delimsizing_class>();
}

}  // namespace morva_layout::engine::delimsizing
