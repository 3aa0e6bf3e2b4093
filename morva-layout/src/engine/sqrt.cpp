// Radicals: \sqrt with an optional index, by TeX's rule 11.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::sqrt {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// The advance of the radical sign when its font's table lacks it: Main-Regular's, rounded.
constexpr double SURD_ADVANCE_FALLBACK = 0.833;
// The space between a radical's index and the sign.
constexpr double INDEX_KERN = 0.05;

// The height of the chosen radical sign and the font that draws it.
struct SurdSize {
    double height;
    FontId font;
};

// Picks the smallest fixed sign height that reaches min_height; for example 1.5 gives 1.8 from
// Size2. Above 2.4, Size4 is used at min_height but never below 3.0.
SurdSize surd_for(double min_height) {
    if (min_height <= 1.0) return {1.0, FontId::MainRegular};
    if (min_height <= 1.2) return {1.2, FontId::Size1Regular};
    if (min_height <= 1.8) return {1.8, FontId::Size2Regular};
    if (min_height <= 2.4) return {2.4, FontId::Size3Regular};
    return {std::max(min_height, 3.0), FontId::Size4Regular};
}

LayoutBox layout_sqrt(const pn::Sqrt& node, const ScopedOptions& options) {
    const MathStyle s = options.style;
    const auto& K = constants(s);

    // The body is set cramped. An empty body is given the x-height so that the sign still gets a
    // sensible size.
    LayoutBox body = layout_node(*node.body, options.with_style(ms::cramp(s)));
    if (body.height == 0) body.height = K.xHeight;
    const double w = body.width;
    const double h = body.height;
    const double d = body.depth;

    // TeX's rule 11: the rule thickness, and in display styles the x-height for the clearance.
    const double theta = K.defaultRuleThickness;
    const double phi = ms::is_display(s) ? K.xHeight : theta;

    double clearance = theta + phi / 4;
    // The sign must cover the body, the clearance and one rule thickness above it.
    const SurdSize surd = surd_for(h + d + clearance + theta);
    const double H = surd.height;
    const auto surd_metrics = metrics_of(surd.font, 0x221A);
    const double advance = surd_metrics ? surd_metrics->width : SURD_ADVANCE_FALLBACK;

    // When the sign is taller than needed, the clearance grows by half the slack. For example,
    // with h = 0.6, d = 0.1, clearance = 0.1, H = 1.0 and theta = 0.04, the clearance becomes (0.1
    // + 0.96 − 0.7)/2 = 0.18 and e = 1.0 − 0.6 − 0.18 − 0.04 = 0.18.
    if (h + d + clearance < H - theta) clearance = (clearance + (H - theta) - h - d) / 2;
    // e is how far the sign reaches below the baseline; the box's depth is the larger of e and the
    // body's depth.
    const double e = H - h - clearance - theta;

    double sign_offset = 0.0;
    double index_scale = 1.0;
    layout_box::OptOwned<LayoutBox> index;
    // The index is set in script-script style, cramped if the current style is. Its scale is taken
    // relative to the current size, and it pushes the sign right by its scaled width plus
    // INDEX_KERN.
    if (node.index) {
        const MathStyle index_style =
            ms::is_cramped(s) ? MathStyle::ScriptScriptCramped : MathStyle::ScriptScript;
        LayoutBox index_box = layout_node(*node.index, options.with_style(index_style));
        index_scale = 0.5 / size_multiplier(s);
        sign_offset = index_scale * index_box.width + INDEX_KERN;
        index = std::move(index_box);
    }

    const double width = w + sign_offset + advance;
    // The height works out to h + clearance + 2·theta: the body, the gap, and the rule on top.
    const double height = H + theta - e;
    const double depth = std::max(d, e);
    return make_box(
        BoxContent::Radical{std::move(body), std::move(index), sign_offset, index_scale, theta, H},
        width, height, depth, options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    // Adds the radical layout to the dispatcher's routines.
    routines.add<layout_sqrt>();
}

}  // namespace morva_layout::engine::sqrt
