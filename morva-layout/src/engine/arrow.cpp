// Extensible arrows (\xrightarrow and kin). For now the arrow is the \rightarrow glyph, whatever
// the command, its labels set above and below it; it does not stretch.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/symbol.hpp"

namespace morva_layout::engine::arrow {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_x_arrow(const pn::XArrow& node, const ScopedOptions& options) {
    const MathStyle style = options.style;
    LayoutBox arrow = layout_symbol("\\rightarrow", Mode::Math, options);
    LayoutBox upper = layout_node(*node.body, options.with_style(ms::sup(style)));
    layout_box::OptOwned<LayoutBox> lower;
    if (node.below) lower = layout_node(*node.below, options.with_style(ms::sub(style)));
    const double f = size_multiplier(ms::sup(style)) / size_multiplier(style);
    const double width = std::max({arrow.width, f * upper.width, lower ? f * lower->width : 0.0});
    constexpr double GAP = 0.111;
    const double height = arrow.height + GAP + f * (upper.height + upper.depth);
    const double depth = arrow.depth + (lower ? GAP + f * (lower->height + lower->depth) : 0.0);
    return make_box(BoxContent::OpLimits{std::move(arrow), std::move(upper), std::move(lower), 0.0,
                                         GAP, GAP, 0.0, f, f},
                    width, height, depth, options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_x_arrow>();
}

}  // namespace morva_layout::engine::arrow
