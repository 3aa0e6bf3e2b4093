// Operator names written out, as \operatorname gives them: the letters upright.

#include "morva-layout/src/engine/operatorname.hpp"

#include <algorithm>

#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

// Sets the nodes side by side in one horizontal box: its width is the sum of the children's
// widths, and its height and depth are the largest among them.
LayoutBox layout_operatorname(const NodeList& nodes, const ScopedOptions& options) {
    std::vector<LayoutBox> boxes;
    boxes.reserve(nodes.size());
    double width = 0.0, height = 0.0, depth = 0.0;
    for (const ParseNode& node : nodes) {
        const pn::NodeText* text = nullptr;
        // A math or text character is set in the upright main font, whatever font the options
        // carry.
        if (const auto* m = node.as<pn::MathOrd>()) text = &m->text;
        if (const auto* t = node.as<pn::TextOrd>()) text = &t->text;
        LayoutBox box;
        if (text) {
            // Only the first character of the text is used; a text without one becomes '?'.
            const std::uint32_t cp = first_char(*text).value_or('?');
            const CharMetricsEntry* m = metrics_row(FontId::MainRegular, cp);
            // Without metrics for the character in that font, a box 0.5 em wide and 0.43 em high
            // with no depth takes its place.
            box = m ? glyph_box(cp, FontId::MainRegular, m->width, m->height, m->depth,
                                options.color, m)
                    : glyph_box(cp, FontId::MainRegular, 0.5, 0.43, 0.0, options.color);
        } else {
            // Any other node goes through the general layout with the same options.
            box = layout_node(node, options);
        }
        width += box.width;
        height = std::max(height, box.height);
        depth = std::max(depth, box.depth);
        boxes.push_back(std::move(box));
    }
    return make_box(BoxContent::HBox{std::move(boxes)}, width, height, depth);
}

}  // namespace morva_layout::engine

namespace morva_layout::engine::operatorname {

namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_operatorname_node(const pn::OperatorName& node, const ScopedOptions& options) {
    return layout_operatorname(node.body, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    // Registered in class Op, so the spacing around the name is that of an operator.
    routines.add<layout_operatorname_node, MathClass::Op>();
}

}  // namespace morva_layout::engine::operatorname
