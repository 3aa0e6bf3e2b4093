// \overline and \underline: content with a rule above or below.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::overline {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_overline(const pn::Overline& node, const ScopedOptions& options) {
    // The body is laid out in the cramped form of the current style, but the rule thickness t
    // comes from the uncramped style.
    LayoutBox body = layout_node(*node.body, options.with_style(ms::cramp(options.style)));
    const double t = constants(options.style).defaultRuleThickness;
    // The height grows by 5t above the body; with t = 0.04 it rises by 0.2 em.
    const double w = body.width, h = body.height + 5 * t, d = body.depth;
    return make_box(BoxContent::OverRule{std::move(body), t, 3.5 * t}, w, h, d, options.color);
}

LayoutBox layout_underline(const pn::Underline& node, const ScopedOptions& options) {
    // Unlike the overline, the body keeps the current style uncramped.
    LayoutBox body = layout_node(*node.body, options);
    const double t = constants(options.style).defaultRuleThickness;
    // The depth grows by 4.5t below the body, while the height stays the body's.
    const double w = body.width, h = body.height, d = body.depth + 4.5 * t;
    return make_box(BoxContent::UnderRule{std::move(body), t, 4 * t}, w, h, d, options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_overline>();
    routines.add<layout_underline>();
}

}  // namespace morva_layout::engine::overline
