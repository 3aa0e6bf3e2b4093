// \tag: the label of an equation, in text style at least.

#include "morva-layout/src/engine/tag.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "morva-layout/src/engine/array.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/hbox.hpp"

namespace morva_layout::engine {

namespace pn = morva_parser::parse_node;

// Every \tag node in the outermost list is laid out through layout_node as a label, and every
// other node keeps its order in the equation. A tag in the middle of the list therefore still ends
// up in the tag column.
LayoutBox layout_tagged_equation(const NodeList& nodes, const ScopedOptions& options) {
    NodeList equation;
    std::vector<LayoutBox> labels;
    for (const ParseNode& node : nodes) {
        if (node.is<pn::Tag>()) {
            labels.push_back(layout_node(node, options));
        } else {
            equation.push_back(node);
        }
    }
    LayoutBox body = layout_expression(equation, options, true);
    // One label is used as it is, and several sit side by side in one horizontal list. With none,
    // the label is an empty list that is 0 wide, high and deep.
    LayoutBox label =
        labels.size() == 1 ? std::move(labels.front()) : hbox::make_hbox(std::move(labels));
    // The single row is as high and deep as the taller and deeper of equation and label, so both
    // fit it.
    const double height = std::max(body.height, label.height);
    const double depth = std::max(body.depth, label.depth);

    layout_box::Owned<BoxContent::GridData> grid{BoxContent::GridData{}};
    grid->col_widths = {body.width};
    grid->col_aligns = {'l'};
    grid->row_heights = {height};
    grid->row_depths = {depth};
    grid->body_width = body.width;
    grid->top = height;
    layout_box::BlockList<layout_box::OptOwned<LayoutBox>> tags;
    tags.emplace_back(std::move(label));
    place_tags(*grid, std::move(tags));
    // Read only after place_tags has placed the label, from the tag gap and tag width the grid
    // then holds.
    const double width = grid->body_width + grid->tag_gap + grid->tag_width;
    grid->rows.emplace_back();
    grid->rows.back().push_back(std::move(body));
    return detail::make_box(BoxContent::Grid{std::move(grid)}, width, height, depth, options.color);
}

}  // namespace morva_layout::engine

namespace morva_layout::engine::tag {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// Laid out in its own style, the label is measured back in the surrounding style's em.
LayoutBox layout_tag(const pn::Tag& node, const ScopedOptions& options) {
    const MathStyle style = ms::text_at_least(options.style);
    LayoutBox label = layout_list(node.tag, options.with_style(style));
    // The factor is the ratio of the two styles' size multipliers. Where text_at_least leaves the
    // style as it is, the factor is 1 and the box is unchanged.
    return scale_box(std::move(label), size_multiplier(style) / size_multiplier(options.style),
                     options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_tag>();
}

}  // namespace morva_layout::engine::tag
