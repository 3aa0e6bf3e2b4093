// Big operators and operator names (\sum, \int, \sin, \mathop ...): the operator, centred on the
// math axis.

#include <algorithm>
#include <cmath>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/scripts.hpp"

namespace morva_layout::engine::op {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_op(const pn::Op& node, const ScopedOptions& options) {
    const std::optional<std::string_view> name =
        node.name ? std::optional<std::string_view>(*node.name) : std::nullopt;
    LayoutBox box =
        build_op_base(name, node.symbol, node.body ? &*node.body : nullptr, options).first;
    const bool suppress = node.suppressBaseShift.value_or(false);
    const double h = box.height;
    const double d = box.depth;
    const double s = (h - d) / 2 - AXIS_HEIGHT;
    if (node.symbol) {
        if (!suppress && std::abs(s) > 0.001) {
            box.height = h - s;
            box.depth = d + s;
        }
        return box;
    }
    if (node.body && !suppress && std::abs(s) > 0.001) {
        const double w = box.width;
        return make_box(BoxContent::Raised{std::move(box), -s}, w, std::max(h - s, 0.0),
                        std::max(d + s, 0.0), options.color);
    }
    return box;
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_op>();
}

}  // namespace morva_layout::engine::op
