// \tag: the label of an equation, in text style at least.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::tag {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_tag(const pn::Tag& node, const ScopedOptions& options) {
    return layout_list(node.tag, options.with_style(ms::text_at_least(options.style)));
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_tag>();
}

}  // namespace morva_layout::engine::tag
