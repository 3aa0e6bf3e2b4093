// Extensible arrows (\xrightarrow and kin): an arrow image stretched to the wider of its labels,
// centred on the axis, with the upper label in superscript style above it and the lower one in
// subscript style below.

#include <algorithm>

#include "morva-layout/src/engine/accent.hpp"
#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/cut_images.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/katex_svg.hpp"

namespace morva_layout::engine::arrow {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// Between each label and the arrow.
constexpr double LABEL_GAP = 0.111;
// Half an em on each side of a label, in the label's own size.
constexpr double LABEL_PADDING = 1.0;
constexpr double DEFAULT_MIN_WIDTH = 1.0;
// The half height of the fallback arrow of line segments.
constexpr double FALLBACK_HALF_HEIGHT = 0.15;

struct ArrowShape {
    SharedPath commands;
    double half_height = 0.0;
    bool fill = true;
};

ArrowShape arrow_shape(std::string_view label, double width) {
    if (auto image = cut_image(label, width, ImageForm::Centred)) {
        return {std::move(image->commands), image->height / 2, true};
    }
    const bool filled = label == "\\xtwoheadleftarrow" || label == "\\xtwoheadrightarrow";
    return {stretchy_accent_path(label, width), FALLBACK_HALF_HEIGHT, filled};
}

LayoutBox layout_x_arrow(const pn::XArrow& node, const ScopedOptions& options) {
    const MathStyle style = options.style;
    const MathStyle upper_style = ms::sup(style);
    const MathStyle lower_style = ms::sub(style);
    const double fu = size_multiplier(upper_style) / size_multiplier(style);
    const double fl = size_multiplier(lower_style) / size_multiplier(style);

    LayoutBox upper = layout_node(*node.body, options.with_style(upper_style));
    layout_box::OptOwned<LayoutBox> lower;
    if (node.below) lower = layout_node(*node.below, options.with_style(lower_style));

    const auto image = katex_svg::katex_image_data(node.label);
    double width =
        std::max(fu * (LABEL_PADDING + upper.width), image ? image->min_width : DEFAULT_MIN_WIDTH);
    if (lower) width = std::max(width, fl * (LABEL_PADDING + lower->width));

    ArrowShape shape = arrow_shape(node.label, width);
    const double a = shape.half_height;
    LayoutBox arrow = make_box(BoxContent::Path{std::move(shape.commands), shape.fill}, width, a, a,
                               options.color);

    const double height = a + AXIS_HEIGHT + LABEL_GAP + fu * (upper.height + upper.depth);
    const double depth = lower ? (a - AXIS_HEIGHT) + LABEL_GAP + fl * (lower->height + lower->depth)
                               : std::max(a - AXIS_HEIGHT, 0.0);
    return make_box(BoxContent::OpLimits{std::move(arrow), std::move(upper), std::move(lower),
                                         -AXIS_HEIGHT, LABEL_GAP, LABEL_GAP, 0.0, fu, fl},
                    width, height, depth, options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_x_arrow, MathClass::Rel>();
}

}  // namespace morva_layout::engine::arrow
