/*
 * Sizes a grid in one pass over its cells, each cell raising its column's width and its row's
 * height and depth through raise_to; columns start at zero, rows at the given minimums.
 */
#include "morva-layout/src/engine/grid_metrics.hpp"

#include <algorithm>

namespace morva_layout::engine {

namespace {

// Raises `current` to `candidate`; a NaN candidate compares false and changes nothing.
void raise_to(double& current, double candidate) {
    if (candidate > current) current = candidate;
}

}  // namespace

GridMetrics GridMetrics::measure(const layout_box::GridRows& rows, std::size_t columns,
                                 double min_height, double min_depth) {
    GridMetrics metrics;
    metrics.col_widths.assign(columns, 0.0);
    metrics.row_heights.assign(rows.size(), min_height);
    metrics.row_depths.assign(rows.size(), min_depth);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Clamping keeps col_widths from being indexed past its size; a short row leaves the later
        // columns as they are.
        const std::size_t count = std::min(rows[r].size(), columns);
        for (std::size_t c = 0; c < count; ++c) {
            const LayoutBox& cell = rows[r][c];
            raise_to(metrics.col_widths[c], cell.width);
            raise_to(metrics.row_heights[r], cell.height);
            raise_to(metrics.row_depths[r], cell.depth);
        }
    }
    return metrics;
}

}  // namespace morva_layout::engine
