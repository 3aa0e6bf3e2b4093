// Links (\href, \url): the content in blue.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::href {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_href(const pn::Href& node, const ScopedOptions& options) {
    const Color blue{0.0f, 0.0f, 1.0f, 1.0f};
    LayoutBox box = layout_list(node.body, options.with_color(blue));
    box.color = blue;
    return box;
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_href>();
}

}  // namespace morva_layout::engine::href
