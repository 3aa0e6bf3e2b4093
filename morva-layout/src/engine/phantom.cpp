// \phantom, \vphantom and \smash: boxes that keep or drop the sizes of their content
// and draw nothing, or draw it without its height or depth.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::phantom {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox phantom_of(const LayoutBox& body, double width) {
    return make_box(BoxContent::Empty{}, width, body.height, body.depth);
}

// A phantom's content counts only by its size.
LayoutBox layout_phantom(const pn::Phantom& node, const ScopedOptions& options) {
    const LayoutBox body = layout_list_unwrapped(node.body, options);
    return phantom_of(body, body.width);
}

LayoutBox layout_vphantom(const pn::VPhantom& node, const ScopedOptions& options) {
    return phantom_of(layout_node_unwrapped(*node.body, options), 0);
}

LayoutBox layout_smash(const pn::Smash& node, const ScopedOptions& options) {
    LayoutBox box = layout_node(*node.body, options);
    if (node.smashHeight) box.height = 0;
    if (node.smashDepth) box.depth = 0;
    return box;
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_phantom>();
    routines.add<layout_vphantom>();
    routines.add<layout_smash>();
}

}  // namespace morva_layout::engine::phantom
