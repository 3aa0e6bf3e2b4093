#pragma once

// The sizes of a grid's columns and rows, from its laid-out cells.

#include <cstddef>
#include <vector>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

struct GridMetrics {
    layout_box::BlockList<double> col_widths;
    layout_box::BlockList<double> row_heights;
    layout_box::BlockList<double> row_depths;

    // Each column as wide as its widest cell; each row at least `min_height` high and
    // `min_depth` deep, and as high and deep as its cells. Only the first `columns` cells of a
    // row count; NaN sizes are ignored.
    static GridMetrics measure(const layout_box::GridRows& rows, std::size_t columns,
                               double min_height, double min_depth);
};

}  // namespace morva_layout::engine
