// The actuarial angle of \angl and the phase angle of \phase.

#include <algorithm>
#include <cmath>

#include "morva-layout/src/engine/enclosures.hpp"

namespace morva_layout::engine {

using namespace detail;

namespace {

// The roof of \angl clears the body by this much; its right side reaches this far below it.
constexpr double ANGL_CLEARANCE = 0.1;
constexpr double ANGL_DROP = 0.3;
// The narrowest angle, which an empty body still gets.
constexpr double ANGL_MIN_WIDTH = 0.3;

// The weight of the phase angle's lines and their distance from the body (0.35 ex).
constexpr double PHASE_LINE_WEIGHT = 0.06;
constexpr double PHASE_CLEARANCE = 0.15085;
// The phase outline is drawn in a view box 400000 units wide whose height follows the angle's.
constexpr double PHASE_VIEWBOX_WIDTH = 400000.0;
constexpr double PHASE_MIN_VIEWBOX_HEIGHT = 80.0;

// The outline of the phase angle: a bottom bar 80 units thick, cut at `width` em, and a stroke
// rising from its left end to the apex. View-box points map to em by `scale`, with the bar's
// bottom edge `bottom` em below the baseline.
PathCommands phase_outline(double viewbox_height, double scale, double bottom, double width) {
    const double V = viewbox_height;
    // The bar's right end lies far beyond any body; it is cut where the construct ends.
    const auto point = [&](PathCommand::Kind kind, double x, double y) {
        PathCommand c{kind};
        c.x = x == PHASE_VIEWBOX_WIDTH ? std::min(scale * x, width) : scale * x;
        c.y = bottom - scale * (V - y);
        return c;
    };
    using K = PathCommand::Kind;
    return {
        point(K::MoveTo, PHASE_VIEWBOX_WIDTH, V),
        point(K::LineTo, 0, V),
        point(K::LineTo, V / 2, 0),
        point(K::LineTo, V / 2 + 65, 45),
        point(K::LineTo, 145, V - 80),
        point(K::LineTo, PHASE_VIEWBOX_WIDTH, V - 80),
        PathCommand::close(),
    };
}

}  // namespace

LayoutBox layout_angl(const ParseNode& body, const ScopedOptions& options) {
    LayoutBox inner = layout_node(body, options);
    const double h = inner.height, d = inner.depth;
    const double W = std::max(inner.width, ANGL_MIN_WIDTH);
    const double roof = -(h + ANGL_CLEARANCE);
    PathCommands roof_and_side = {
        PathCommand::move_to(0, roof),
        PathCommand::line_to(W, roof),
        PathCommand::line_to(W, d + ANGL_DROP),
    };
    return make_box(BoxContent::PathWithBox{std::move(roof_and_side), std::move(inner)}, W,
                    h + ANGL_CLEARANCE, d, options.color);
}

LayoutBox layout_phase(const ParseNode& body, const ScopedOptions& options) {
    LayoutBox inner = layout_node(body, options);
    const double w = inner.width, h = inner.height, d = inner.depth;
    const double angle_height = h + d + PHASE_LINE_WEIGHT + PHASE_CLEARANCE;
    const double left_pad = angle_height / 2 + PHASE_LINE_WEIGHT;
    const double W = w + left_pad;
    const double bottom = d + PHASE_LINE_WEIGHT + PHASE_CLEARANCE;
    const double V = std::max(std::floor(1000 * angle_height), PHASE_MIN_VIEWBOX_HEIGHT);

    std::vector<LayoutBox> shifted;
    shifted.reserve(2);
    shifted.push_back(layout_box::kern_box(left_pad));
    shifted.push_back(std::move(inner));
    std::vector<LayoutBox> children;
    children.reserve(3);
    children.push_back(make_box(BoxContent::Path{phase_outline(V, angle_height / V, bottom, W)}, W,
                                h, bottom, options.color));
    children.push_back(layout_box::kern_box(-W));
    children.push_back(make_box(BoxContent::HBox{std::move(shifted)}, left_pad + w,
                                std::max(h, 0.0), std::max(d, 0.0)));
    return make_box(BoxContent::HBox{std::move(children)}, W, h, bottom);
}

}  // namespace morva_layout::engine
