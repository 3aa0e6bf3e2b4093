// Cancellation strokes: \cancel, \bcancel and \xcancel draw diagonals across their body,
// \sout a horizontal line through it.

#include <algorithm>

#include "morva-layout/src/engine/enclosures.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// The height of \sout's line above the baseline.
constexpr double STRIKE_OUT_RAISE = 0.2155;
// How far the strokes reach beyond the body: above and below a single character, left and
// right of anything longer.
constexpr double STROKE_OVERHANG = 0.2;

// A single letter or digit, possibly inside a group or a style change of one element.
bool is_single_character(const ParseNode& body) {
    const ParseNode* node = &body;
    for (;;) {
        const NodeList* list = nullptr;
        if (const auto* group = node->as<pn::OrdGroup>()) list = &group->body;
        if (const auto* styling = node->as<pn::Styling>()) list = &styling->body;
        if (!list || list->size() != 1) break;
        node = &list->front();
    }
    return node->is<pn::Atom>() || node->is<pn::MathOrd>() || node->is<pn::TextOrd>();
}

// The strokes of `label` over a body `width` wide, `height` high and `depth` deep, reaching
// `q` beyond it on the left and right and `v` above and below.
PathCommands cancel_strokes(std::string_view label, double width, double height, double depth,
                            double q, double v) {
    using P = PathCommand;
    if (label == "\\sout") {
        return {P::move_to(0, -STRIKE_OUT_RAISE), P::line_to(width, -STRIKE_OUT_RAISE)};
    }
    const PathCommands up = {P::move_to(-q, depth + v), P::line_to(width + q, -(height + v))};
    const PathCommands down = {P::move_to(-q, -(height + v)), P::line_to(width + q, depth + v)};
    if (label == "\\bcancel") return down;
    if (label == "\\xcancel") {
        PathCommands both = up;
        both.insert(both.end(), down.begin(), down.end());
        return both;
    }
    return up;
}

}  // namespace

// The construct reports the body's width (at least 0.01) and draws the body from 0 to that
// width; strokes over a longer body start 0.2 before it and end 0.2 after it.
LayoutBox layout_cancel(std::string_view label, const ParseNode& body,
                        const ScopedOptions& options) {
    LayoutBox inner = layout_node(body, options);
    const double w = inner.width, h = inner.height, d = inner.depth;
    const double W = std::max(w, 0.01);
    const bool sout = label == "\\sout";
    const bool single = is_single_character(body);
    const double q = !sout && !single ? STROKE_OVERHANG : 0.0;
    const double v = !sout && single ? STROKE_OVERHANG : 0.0;
    LayoutBox strokes = make_box(BoxContent::Path{cancel_strokes(label, W, h, d, q, v), false},
                                 W + 2 * q, h + v, d + v, options.color);
    const double back = -(W + 2 * q);
    std::vector<LayoutBox> drawn;
    drawn.reserve(2);
    drawn.push_back(layout_box::kern_box(back));
    drawn.push_back(std::move(inner));
    LayoutBox body_list =
        make_box(BoxContent::HBox{std::move(drawn)}, back + w, std::max(h, 0.0), std::max(d, 0.0));
    std::vector<LayoutBox> children;
    children.reserve(2);
    children.push_back(std::move(strokes));
    children.push_back(std::move(body_list));
    return make_box(BoxContent::HBox{std::move(children)}, W, h, d);
}

}  // namespace morva_layout::engine
