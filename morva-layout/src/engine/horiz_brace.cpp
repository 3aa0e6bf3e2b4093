// Braces and brackets over or under a base set in display style: the three-piece braces and the
// two-piece brackets, stretched to the base and set 2.5 rule thicknesses away from it. A label in a
// script over an \overbrace or under an \underbrace is placed by the script layout.

#include <algorithm>

#include "morva-layout/src/engine/accent.hpp"
#include "morva-layout/src/engine/cut_images.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/katex_svg.hpp"

namespace morva_layout::engine::horiz_brace {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

constexpr double DEFAULT_MIN_WIDTH = 0.5;

// "\overbracket" and "\underbracket" draw brackets, every other label a brace; over or under
// follows the flag alone.
std::string_view shape_name(std::string_view label, bool over) {
    while (label.starts_with('\\')) label.remove_prefix(1);
    const bool bracket = label.size() > 6 && label.ends_with("bracket");
    if (bracket) return over ? "overbracket" : "underbracket";
    return over ? "overbrace" : "underbrace";
}

// The brace or bracket (by `label`) over (`over`) or under the laid-out base.
LayoutBox layout_horiz_brace(const ParseNode& base_node, bool over, std::string_view label,
                             const ScopedOptions& options) {
    // As in TeX, the base is set in display style, whatever the style around it.
    LayoutBox base = scale_box(layout_node(base_node, options.with_style(MathStyle::Display)),
                               size_multiplier(MathStyle::Display) / size_multiplier(options.style),
                               options.color);
    const std::string_view shape = shape_name(label, over);
    const auto image = katex_svg::katex_image_data(shape);
    const double width = std::max(base.width, image ? image->min_width : DEFAULT_MIN_WIDTH);

    SharedPath commands;
    double height = 0.0;
    if (auto path = cut_image(shape, width, ImageForm::Hanging)) {
        commands = std::move(path->commands);
        height = path->height;
    }
    LayoutBox brace =
        make_box(BoxContent::Path{std::move(commands), true}, width, 0, height, options.color);
    base = widen_base(std::move(base), width);
    const double gap = 2.5 * constants(options.style).defaultRuleThickness;
    return compose_stretchy(std::move(base), std::move(brace), !over, options.color, gap);
}

LayoutBox layout_horiz_brace_node(const pn::HorizBrace& node, const ScopedOptions& options) {
    return layout_horiz_brace(*node.base, node.isOver, node.label, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_horiz_brace_node>();
}

}  // namespace morva_layout::engine::horiz_brace
