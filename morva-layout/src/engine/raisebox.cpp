// \raisebox: content raised by a length.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/units.hpp"

namespace morva_layout::engine::raisebox {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_raisebox(const pn::RaiseBox& node, const ScopedOptions& options) {
    const double dy = measurement_to_em(node.dy, options.style);
    LayoutBox body = layout_node(*node.body, options);
    // Raising by dy adds dy to the height and takes it from the depth, which stops at zero: a body
    // of height 0.7 and depth 0.2 raised by 0.3 gets height 1.0 and depth 0, while dy of -0.3
    // gives height 0.4 and depth 0.5.
    const double w = body.width, h = body.height + dy, d = std::max(body.depth - dy, 0.0);
    return make_box(BoxContent::Raised{std::move(body), dy}, w, h, d, options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_raisebox>();
}

}  // namespace morva_layout::engine::raisebox
