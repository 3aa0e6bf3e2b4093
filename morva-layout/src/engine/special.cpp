// Operator names and the \imageof and \origof signs.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// A circle through four cubic curves, starting at its rightmost point.
PathCommands circle(double cx, double cy, double r) {
    // k is the usual control-point offset for a quarter circle drawn as one cubic curve, so the
    // four curves stay close to a true circle of radius r.
    const double k = 0.5523 * r;
    return {
        PathCommand::move_to(cx + r, cy),
        PathCommand::cubic_to(cx + r, cy - k, cx + k, cy - r, cx, cy - r),
        PathCommand::cubic_to(cx - k, cy - r, cx - r, cy - k, cx - r, cy),
        PathCommand::cubic_to(cx - r, cy + k, cx - k, cy + r, cx, cy + r),
        PathCommand::cubic_to(cx + k, cy + r, cx + r, cy + k, cx + r, cy),
        PathCommand::close(),
    };
}

}  // namespace

// Operator-name letters are set upright in Main-Regular by their first character, with no symbol
// lookup; any other node is laid out as usual. The row's width is the sum of its boxes, and its
// height and depth are the largest among them.
LayoutBox layout_operatorname(const NodeList& nodes, const ScopedOptions& options) {
    std::vector<LayoutBox> boxes;
    boxes.reserve(nodes.size());
    double width = 0.0, height = 0.0, depth = 0.0;
    for (const ParseNode& node : nodes) {
        const std::string* text = nullptr;
        if (const auto* m = node.as<pn::MathOrd>()) text = &m->text;
        if (const auto* t = node.as<pn::TextOrd>()) text = &t->text;
        LayoutBox box;
        if (text) {
            // Empty text is drawn as '?'.
            const std::uint32_t cp = first_char(*text).value_or('?');
            const auto m = metrics_of(FontId::MainRegular, cp);
            box =
                m ? glyph_box(cp, FontId::MainRegular, m->width, m->height, m->depth, options.color)
                  : glyph_box(cp, FontId::MainRegular, 0.5, 0.43, 0.0, options.color);
        } else {
            box = layout_node(node, options);
        }
        width += box.width;
        height = std::max(height, box.height);
        depth = std::max(depth, box.depth);
        boxes.push_back(std::move(box));
    }
    return make_box(BoxContent::HBox{std::move(boxes)}, width, height, depth);
}

// A bar between two discs, one filled and one open. image puts the filled disc first. Each disc
// box is 0.225 wide with its centre at half that width, so the total is 0.225 + 0.25 + 0.225 =
// 0.7.
LayoutBox layout_imageof_origof(bool image, const ScopedOptions& options) {
    constexpr double CX = 0.1125;
    constexpr double CY = -0.2625;
    const auto disc = [&](bool filled) {
        // The filled disc has radius 0.1125, which fills its box's width; the open one is smaller,
        // at 0.09375.
        return make_box(BoxContent::Path{circle(CX, CY, filled ? 0.1125 : 0.09375), filled}, 0.225,
                        0.375, 0.0, options.color);
    };
    std::vector<LayoutBox> children;
    children.push_back(disc(image));
    children.push_back(make_box(BoxContent::Rule{0.04, 0.2425}, 0.25, 0.375, 0.0, options.color));
    children.push_back(disc(!image));
    return make_box(BoxContent::HBox{std::move(children)}, 0.7, 0.375, 0.0);
}

}  // namespace morva_layout::engine
