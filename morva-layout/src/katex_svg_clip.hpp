#pragma once

// Cutting filled paths to rectangles: the clipper behind clip_path_to_rect, which the stretchy
// images also feed with their cached pieces through a mapping into em, so that no transformed
// copy of a piece is made.

#include <cstddef>

#include "morva-layout/src/katex_svg.hpp"

namespace morva_layout::katex_svg::clip {

// x' = offset_x + scale_x · x, y' = offset_y + scale_y · y.
struct AffineMap {
    double scale_x = 1.0;
    double scale_y = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;
};

struct ClipRect {
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
};

// About how many commands clipping the path puts out when most of it is kept: one per edge of
// its flattened polygons, and one per move or close.
std::size_t flattened_size(const PathCommands& commands);

// Flattens `commands` (mapped by `map`) into polygons, clips every edge of every polygon to
// `rect`, and appends the kept outline to `out`.
void append_clipped(const PathCommands& commands, const AffineMap& map, const ClipRect& rect,
                    PathCommands& out);

}  // namespace morva_layout::katex_svg::clip
