// Arrays: the body of the array-family environments (matrix, cases, aligned ...), and the node
// kind that arrays and commutative diagrams share.

#include "morva-layout/src/engine/array.hpp"

#include <algorithm>

#include "morva-layout/src/engine/cd.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

// The grid is still to come: rows are stacked like lines, the cells of a row side by side a
// quad apart.
LayoutBox layout_array(const pn::Array& node, const ScopedOptions& options) {
    const double quad = constants(options.style).quad;
    std::vector<LayoutBox> rows;
    for (const NodeList& row : node.body) {
        std::vector<LayoutBox> cells;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) cells.push_back(layout_box::kern_box(quad));
            cells.push_back(layout_node(row[c], options));
        }
        double w = 0, h = 0, d = 0;
        for (const LayoutBox& b : cells) {
            w += b.width;
            h = std::max(h, b.height);
            d = std::max(d, b.depth);
        }
        rows.push_back(make_box(BoxContent::HBox{std::move(cells)}, w, h, d));
    }
    if (rows.empty()) return layout_box::empty_box();
    std::vector<layout_box::VBoxChild> stack;
    double width = 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            const double kern = std::max(1.2 - rows[i - 1].depth - rows[i].height, 0.1);
            total += kern;
            stack.push_back(layout_box::VBoxChild::make_kern(kern));
        }
        width = std::max(width, rows[i].width);
        total += rows[i].height + rows[i].depth;
        stack.push_back(layout_box::VBoxChild::make_box(std::move(rows[i])));
    }
    // Centred on the math axis, as a matrix is.
    const double height = total / 2 + AXIS_HEIGHT;
    return make_box(BoxContent::VBox{std::move(stack)}, width, height, total - height,
                    options.color);
}

}  // namespace morva_layout::engine

namespace morva_layout::engine::array {

namespace {

namespace pn = morva_parser::parse_node;

LayoutBox layout_array_node(const pn::Array& node, const ScopedOptions& options) {
    return node.isCD ? layout_cd(node, options) : layout_array(node, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_array_node>();
}

}  // namespace morva_layout::engine::array
