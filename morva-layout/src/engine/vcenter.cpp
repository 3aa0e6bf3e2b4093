// \vcenter: content centred on the math axis.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::vcenter {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// The content is raised with the box, so that what is drawn is centred on the math axis as
// the box's sizes say.
LayoutBox layout_vcenter(const pn::VCenter& node, const ScopedOptions& options) {
    LayoutBox body = layout_node(*node.body, options);
    const double h = body.height;
    const double d = body.depth;
    const double height = (h + d) / 2 + AXIS_HEIGHT;
    const double depth = (h + d) - height;
    const double w = body.width;
    const Color color = body.color;
    return make_box(BoxContent::Raised{std::move(body), AXIS_HEIGHT - (h - d) / 2}, w, height,
                    depth, color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_vcenter>();
}

}  // namespace morva_layout::engine::vcenter
