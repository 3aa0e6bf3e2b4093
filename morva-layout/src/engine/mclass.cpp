// \mathord, \mathbin ... \mathinner: content laid out as a list; the class only changes the
// spaces around it.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::mclass {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_mclass(const pn::MClass& node, const ScopedOptions& options) {
    return layout_list(node.body, options);
}

MathClass mclass_class(const pn::MClass& node) {
    return mclass_str_to_math_class(node.mclass);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_mclass, mclass_class>();
}

}  // namespace morva_layout::engine::mclass
