// Big operators and operator names (\sum, \int, \sin, \mathop ...): the operator, a symbol
// centred on the math axis.

#include <algorithm>
#include <cmath>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/scripts.hpp"

namespace morva_layout::engine::op {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// Whether an operator's material is one symbol, which is centred on the axis like the symbol
// operators; material of several atoms keeps its baseline.
bool is_single_symbol(const NodeList& body) {
    if (body.size() != 1) return false;
    const ParseNode& node = body.front();
    return node.is<pn::Atom>() || node.is<pn::MathOrd>() || node.is<pn::TextOrd>();
}

// An operator this close to being centred on the axis is left where it is.
constexpr double MIN_AXIS_SHIFT = 0.001;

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
        if (!suppress && std::abs(s) > MIN_AXIS_SHIFT) {
            box.height = h - s;
            box.depth = d + s;
        }
        return box;
    }
    if (node.body && is_single_symbol(*node.body) && !suppress && std::abs(s) > MIN_AXIS_SHIFT) {
        const double w = box.width;
        return make_box(BoxContent::Raised{std::move(box), -s}, w, std::max(h - s, 0.0),
                        std::max(d + s, 0.0), options.color);
    }
    return box;
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_op, MathClass::Op>();
}

}  // namespace morva_layout::engine::op
