#pragma once
// Painting shaped text: glyph segments with their runs' colours, backgrounds and decorations.

#include <span>
#include <vector>

#include "ui/src/detail/text_shaping.hpp"
#include "ui/src/text_system.hpp"

class QPainter;

namespace ui::detail {

// Paints glyph segments with the runs' colours and decorations; `origin_x` is where the line's
// x0 goes and `baseline` the baseline's y.
void paint_segments(QPainter& painter, const std::vector<GlyphSegment>& segments, float x0,
                    float origin_x, float baseline, float line_top, float line_height,
                    std::span<const TextRun> runs);

}  // namespace ui::detail
