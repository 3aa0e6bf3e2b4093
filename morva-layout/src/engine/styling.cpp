// \displaystyle, \textstyle, \scriptstyle, \scriptscriptstyle: content in another style.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::styling {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// The body is laid out in the new style and then scaled by the ratio of the new style's size
// factor to the current one's; an unchanged style gives a ratio of 1.
LayoutBox layout_styling(const pn::Styling& node, const ScopedOptions& options) {
    const MathStyle style = math_style_of(node.style);
    LayoutBox box = layout_list(node.body, options.with_style(style));
    return scale_box(std::move(box), size_multiplier(style) / size_multiplier(options.style),
                     options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    // Adds the styling layout to the dispatcher's routines.
    routines.add<layout_styling>();
}

}  // namespace morva_layout::engine::styling
