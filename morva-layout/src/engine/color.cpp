// \textcolor and \color: content in a colour.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::color {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_color(const pn::Color& node, const ScopedOptions& options) {
    // A colour string that Color::parse rejects leaves the body in the surrounding colour rather
    // than failing.
    const Color color = Color::parse(node.color).value_or(options.color);
    LayoutBox box = layout_list(node.body, options.with_color(color));
    // The list box takes the colour as well as the children, which got it through their options.
    box.color = color;
    return box;
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_color>();
}

}  // namespace morva_layout::engine::color
