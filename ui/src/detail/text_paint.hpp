#pragma once
// Painting shaped text: glyph segments with their runs' colours, backgrounds and decorations,
// and the lines of a wrapped text that a clip shows.

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <span>
#include <vector>

#include "ui/src/detail/paragraph_layout.hpp"
#include "ui/src/detail/text_shaping.hpp"
#include "ui/src/geometry.hpp"
#include "ui/src/style.hpp"
#include "ui/src/text_system.hpp"

class QPainter;

namespace ui::detail {

// Paints glyph segments with the runs' colours and decorations; `origin_x` is where the line's
// x0 goes and `baseline` the baseline's y.
void paint_segments(QPainter& painter, const std::vector<GlyphSegment>& segments, float x0,
                    float origin_x, float baseline, float line_top, float line_height,
                    std::span<const TextRun> runs);

// Glyph runs painted one after another, as drawing each at its point would paint them: runs
// that follow one another in one face and colour go to the painter as one, which then sets its
// pen and draws once for the lot (a formula's glyphs are shaped and placed one by one).
class GlyphBatch {
  public:
    explicit GlyphBatch(QPainter& painter) : painter_(painter) {}
    ~GlyphBatch() { flush(); }
    GlyphBatch(const GlyphBatch&) = delete;
    GlyphBatch& operator=(const GlyphBatch&) = delete;

    // The run's glyphs at `at` plus their positions, in `color`.
    void add(const QGlyphRun& run, QPointF at, const QColor& color);
    // Glyph `index` of `font` at `at`, in `color`.
    void add(const QRawFont& font, quint32 index, QPointF at, const QColor& color);
    void flush();

  private:
    void start(const QRawFont& font, const QColor& color);

    QPainter& painter_;
    QRawFont font_;
    QColor color_;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
};

// Paints the lines of `text`, laid out in `bounds` a line every `line_height` and aligned in
// its width, that lie inside `clip`: a long text shows a few of its many lines, and only those
// get their glyphs.
void paint_text_lines(QPainter& painter, const TextLayout& text, const Bounds& bounds,
                      const Bounds& clip, float line_height, TextAlign align,
                      std::span<const TextRun> runs);

}  // namespace ui::detail
