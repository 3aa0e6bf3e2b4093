#pragma once
// Drawing glyph runs so that a glyph repainted in part matches the same glyph painted whole.

#include <QGlyphRun>
#include <QPointF>

class QPainter;

namespace ui::detail {

// Draws `run` at `at` in the painter's pen colour, as QPainter::drawGlyphRun does. Glyphs too
// large for Qt's glyph images are filled from outlines that are read once and kept.
void draw_glyph_run(QPainter& painter, QPointF at, const QGlyphRun& run);

}  // namespace ui::detail
