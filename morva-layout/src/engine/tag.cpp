// \tag: the label of an equation, in text style at least.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::tag {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// Laid out in its own style, the label is measured back in the surrounding style's em.
LayoutBox layout_tag(const pn::Tag& node, const ScopedOptions& options) {
    const MathStyle style = ms::text_at_least(options.style);
    LayoutBox label = layout_list(node.tag, options.with_style(style));
    return scale_box(std::move(label), size_multiplier(style) / size_multiplier(options.style),
                     options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_tag>();
}

}  // namespace morva_layout::engine::tag
