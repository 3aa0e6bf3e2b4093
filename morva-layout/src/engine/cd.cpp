// Commutative diagrams (the CD environment): a grid whose rows alternate between objects with
// horizontal arrows and vertical arrows alone. The grid is measured with every arrow at its
// natural size; then the vertical arrows are drawn as tall as their rows and the horizontal
// ones centred in their columns.

#include "morva-layout/src/engine/cd.hpp"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/grid_metrics.hpp"

namespace morva_layout::engine::cd {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

using GridData = BoxContent::GridData;
using Cells = layout_box::GridRows;

// A baseline skip of three x-heights: a row reaches 70% of it above its baseline and 30% below.
constexpr double ROW_MIN_HEIGHT = 0.7 * 3 * X_HEIGHT;
constexpr double ROW_MIN_DEPTH = 0.3 * 3 * X_HEIGHT;
// Extra depth of every row but the last.
constexpr double ROW_JOT = 0.3;
constexpr double COLUMN_GAP = 0.5;
constexpr std::uint8_t NO_RULE = 2;

bool label_shows(const pn::OptNode& label) {
    if (!label) return false;
    const auto* group = label->as<pn::OrdGroup>();
    return !group || !group->body.empty();
}

std::size_t column_count(const pn::Array& node) {
    std::size_t count = 0;
    for (const NodeList& row : node.body) count = std::max(count, row.size());
    return count;
}

// Unlabelled diagrams, and narrow ones whose only labels are on horizontal arrows, draw their
// unlabelled horizontal arrows in the tight form.
bool is_compact(const pn::Array& node, std::size_t columns) {
    bool vertical_labels = false;
    bool horizontal_labels = false;
    for (const NodeList& row : node.body) {
        for (const ParseNode& cell : row) {
            const auto* arrow = cell.as<pn::CdArrow>();
            if (!arrow || !(label_shows(arrow->label_above) || label_shows(arrow->label_below))) {
                continue;
            }
            if (arrow->direction == "up" || arrow->direction == "down") vertical_labels = true;
            if (arrow->direction == "left" || arrow->direction == "right") horizontal_labels = true;
        }
    }
    return !vertical_labels && (!horizontal_labels || columns < 4);
}

// What the cells of one diagram share while it is laid out.
struct Diagram {
    const ScopedOptions& options;
    bool compact = false;
};

LayoutBox layout_arrow(const pn::CdArrow& arrow, const Diagram& diagram, double length,
                       double min_width) {
    return layout_cd_arrow(arrow.direction, arrow.label_above.get(), arrow.label_below.get(),
                           diagram.compact, diagram.options, length, min_width);
}

LayoutBox layout_cell(const ParseNode& cell, const Diagram& diagram) {
    if (const auto* group = cell.as<pn::OrdGroup>()) {
        return layout_expression(group->body, diagram.options, false);
    }
    if (const auto* arrow = cell.as<pn::CdArrow>()) return layout_arrow(*arrow, diagram, 0, 0);
    return layout_node(cell, diagram.options);
}

bool is_horizontal(const pn::CdArrow& arrow) {
    return arrow.direction == "right" || arrow.direction == "left" || arrow.direction == "horiz_eq";
}

bool is_vertical(const pn::CdArrow& arrow) {
    return arrow.direction == "up" || arrow.direction == "down" || arrow.direction == "vert_eq";
}

// Whether the cell is a vertical arrow among the vertical arrows (odd rows, even columns), which
// is drawn to the height of its row once the grid is measured.
const pn::CdArrow* row_high_arrow(const ParseNode& cell, std::size_t r, std::size_t c) {
    const auto* arrow = cell.as<pn::CdArrow>();
    return arrow && r % 2 == 1 && c % 2 == 0 && is_vertical(*arrow) ? arrow : nullptr;
}

// Until then such an arrow stands in the grid as its natural size alone, in an empty box, and
// its labels, laid out for that size, wait in `waiting` (in reading order) for its real box.
LayoutBox measure_row_high_arrow(const pn::CdArrow& arrow, const Diagram& diagram,
                                 std::vector<CdSideLabels>& waiting) {
    CdSideLabels& labels = waiting.emplace_back(
        cd_side_labels(arrow.label_above.get(), arrow.label_below.get(), diagram.options));
    const CdArrowSize size = cd_vertical_arrow_size(
        arrow.direction, arrow.label_above.get(), arrow.label_below.get(), labels, diagram.options);
    LayoutBox box = layout_box::empty_box();
    box.width = size.width;
    box.height = size.height;
    box.depth = size.depth;
    return box;
}

Cells layout_cells(const pn::Array& node, std::size_t columns, const Diagram& diagram,
                   std::vector<CdSideLabels>& waiting) {
    Cells rows;
    rows.reserve(node.body.size());
    for (std::size_t r = 0; r < node.body.size(); ++r) {
        const NodeList& row = node.body[r];
        std::vector<LayoutBox> cells;
        cells.reserve(columns);
        for (std::size_t c = 0; c < row.size(); ++c) {
            const pn::CdArrow* arrow = row_high_arrow(row[c], r, c);
            cells.push_back(arrow ? measure_row_high_arrow(*arrow, diagram, waiting)
                                  : layout_cell(row[c], diagram));
        }
        cells.resize(columns);
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Vertical arrows (odd rows, even columns) are drawn as tall as their rows, with the labels
// that were laid out to measure them; horizontal arrows (even rows, odd columns) are centred in
// their columns. Rows keep their measured sizes. A horizontal arrow is not laid out again: at
// the length it was measured at it would come out the same, so its measured box is only
// centred.
void fit_arrows(const pn::Array& node, const Diagram& diagram, const GridMetrics& measured,
                layout_box::BlockList<double>& widths, std::vector<CdSideLabels> waiting,
                Cells& rows) {
    auto next_labels = waiting.begin();
    for (std::size_t r = 0; r < node.body.size(); ++r) {
        const NodeList& row = node.body[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const auto* arrow = row[c].as<pn::CdArrow>();
            if (!arrow) continue;
            LayoutBox& cell = rows[r][c];
            if (r % 2 == 1 && c % 2 == 0) {
                const double length = measured.row_heights[r] + measured.row_depths[r];
                cell = row_high_arrow(row[c], r, c)
                           ? cd_vertical_arrow(arrow->direction, arrow->label_above.get(),
                                               arrow->label_below.get(), std::move(*next_labels++),
                                               diagram.options, length, widths[c])
                           : layout_arrow(*arrow, diagram, length, widths[c]);
            } else if (r % 2 == 0 && c % 2 == 1 && is_horizontal(*arrow)) {
                cell = cd_centred_in(std::move(cell), measured.col_widths[c]);
            } else {
                continue;
            }
            widths[c] = std::max(widths[c], cell.width);
        }
    }
}

double sum(std::span<const double> values) {
    double total = 0.0;
    for (double v : values) total += v;
    return total;
}

LayoutBox layout_diagram(const pn::Array& node, const ScopedOptions& options) {
    if (node.body.empty()) return layout_box::empty_box();
    const std::size_t columns = column_count(node);
    const Diagram diagram{options, is_compact(node, columns)};
    std::vector<CdSideLabels> waiting;
    // At most one arrow waits in each odd row and even column.
    waiting.reserve(node.body.size() / 2 * ((columns + 1) / 2));
    Cells rows = layout_cells(node, columns, diagram, waiting);
    GridMetrics metrics = GridMetrics::measure(rows, columns, ROW_MIN_HEIGHT, ROW_MIN_DEPTH);
    layout_box::BlockList<double> widths = metrics.col_widths;
    fit_arrows(node, diagram, metrics, widths, std::move(waiting), rows);
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) metrics.row_depths[r] += ROW_JOT;

    layout_box::Owned<GridData> grid{GridData{}};
    grid->col_aligns.assign(columns, 'c');
    grid->col_gaps.assign(columns > 0 ? columns - 1 : 0, COLUMN_GAP);
    grid->col_lines.assign(columns + 1, NO_RULE);
    grid->row_lines.resize(rows.size() + 1);
    grid->body_width = sum(widths) + sum(grid->col_gaps);
    const double total = sum(metrics.row_heights) + sum(metrics.row_depths);
    const double height = total / 2 + AXIS_HEIGHT;
    grid->top = height;
    grid->rows = std::move(rows);
    grid->col_widths = std::move(widths);
    grid->row_heights = std::move(metrics.row_heights);
    grid->row_depths = std::move(metrics.row_depths);
    const double width = grid->body_width;
    return make_box(BoxContent::Grid{std::move(grid)}, width, height, total - height,
                    options.color);
}

// An arrow outside a diagram grid: at its natural size, not in the tight form.
LayoutBox layout_lone_arrow(const pn::CdArrow& arrow, const ScopedOptions& options) {
    return layout_cd_arrow(arrow.direction, arrow.label_above.get(), arrow.label_below.get(), false,
                           options, 0, 0);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_lone_arrow, MathClass::Rel>();
}

}  // namespace morva_layout::engine::cd

namespace morva_layout::engine {

LayoutBox layout_cd(const morva_parser::parse_node::Array& node, const ScopedOptions& options) {
    return cd::layout_diagram(node, options);
}

}  // namespace morva_layout::engine
