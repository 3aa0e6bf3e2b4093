// \rule: a filled box of the given width and height, raised by the given shift.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/units.hpp"

namespace morva_layout::engine::rule {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_rule(const pn::Rule& node, const ScopedOptions& options) {
    const double w = measurement_to_em(node.width, options.style);
    const double h = measurement_to_em(node.height, options.style);
    const double s = node.shift ? measurement_to_em(*node.shift, options.style) : 0.0;
    return make_box(BoxContent::Rule{h, s}, w, std::max(h + s, 0.0), std::max(-s, 0.0),
                    options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_rule>();
}

}  // namespace morva_layout::engine::rule
