// \left..\right groups and \middle. For now in one pass: the delimiters reach the body's
// extent by TeX's delimiter rule, and \middle delimiters keep their width at the normal size
// and draw nothing.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/delimiter.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::left_right {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_left_right(const pn::LeftRight& node, const ScopedOptions& options) {
    LayoutBox body = layout_list(node.body, options);
    const double r = std::max(body.height - AXIS_HEIGHT, body.depth + AXIS_HEIGHT);
    const double target = std::max({r / 500 * 901, 2 * r - 0.5, body.height + body.depth});
    LayoutBox left = make_stretchy_delim(node.left, options, target);
    LayoutBox right = make_stretchy_delim(node.right, options, target);
    const double w = left.width + body.width + right.width;
    const double h = std::max({left.height, body.height, right.height});
    const double d = std::max({left.depth, body.depth, right.depth});
    return make_box(BoxContent::LeftRight{std::move(left), std::move(right), std::move(body)}, w, h,
                    d, options.color);
}

LayoutBox layout_middle(const pn::Middle& node, const ScopedOptions& options) {
    if (options.middle_delim_height) {
        return make_stretchy_delim(node.delim, options, *options.middle_delim_height);
    }
    const double width = make_stretchy_delim(node.delim, options, 1.0).width;
    return make_box(BoxContent::Empty{}, width, 0.0, 0.0);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_left_right>();
    routines.add<layout_middle>();
}

}  // namespace morva_layout::engine::left_right
