// \rule: a filled box of the given width and height, raised by the given shift.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/units.hpp"

namespace morva_layout::engine::rule {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// A rule without width or height, or with a negative one, takes its room but shows nothing,
// as in TeX; drawn, it would come out as a hairline.
LayoutBox layout_rule(const pn::Rule& node, const ScopedOptions& options) {
    const double w = measurement_to_em(node.width, options.style);
    const double h = measurement_to_em(node.height, options.style);
    const double s = node.shift ? measurement_to_em(*node.shift, options.style) : 0.0;
    const double height = std::max(h + s, 0.0), depth = std::max(-s, 0.0);
    if (!(w > 0) || !(h > 0)) return make_box(BoxContent::Empty{}, w, height, depth);
    return make_box(BoxContent::Rule{h, s}, w, height, depth, options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_rule>();
}

}  // namespace morva_layout::engine::rule
