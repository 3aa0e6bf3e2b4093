// \mathllap, \mathrlap and \mathclap: content in a box of no width.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::lap {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_lap(const pn::Lap& node, const ScopedOptions& options) {
    LayoutBox body = layout_node(*node.body, options);
    const double w = body.width;
    // llap kerns back the body's whole width so it ends at the box, clap half of it so it centres
    // there (a 0.8 wide body gets -0.4); any other alignment keeps it starting there.
    const double kern = node.alignment == "llap" ? -w : node.alignment == "clap" ? -w / 2 : 0.0;
    const double h = body.height, d = body.depth;
    std::vector<LayoutBox> children;
    children.reserve(2);
    if (kern != 0.0) children.push_back(layout_box::kern_box(kern));
    children.push_back(std::move(body));
    // A reported width of 0 lets the content overlap its neighbours; its height and depth stay.
    return make_box(BoxContent::HBox{std::move(children)}, 0.0, h, d, options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_lap, MathClass::None>();
}

}  // namespace morva_layout::engine::lap
