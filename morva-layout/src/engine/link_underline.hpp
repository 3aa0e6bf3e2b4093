#pragma once

// The underline of a link, broken where letters reach down through it.

#include <vector>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// A span of the underline, from `start` to `end` em of the link's left edge.
struct UnderlineSpan {
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const UnderlineSpan&, const UnderlineSpan&) = default;
};

// Where the underline stops for the descenders of g, j, p, q and y in the laid-out body: under
// each such glyph, less a small margin at both ends.
std::vector<UnderlineSpan> descender_gaps(const LayoutBox& body);

// The spans of an underline `width` em long that remain between the gaps; none when there
// are no gaps or the line has no length. Spans of 0.02 em or less are dropped.
std::vector<UnderlineSpan> link_underline_segments(std::vector<UnderlineSpan> gaps, double width);

}  // namespace morva_layout::engine
