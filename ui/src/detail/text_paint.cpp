/*
 * Paints shaped text with Qt. paint_text_lines chooses the wrapped lines of a TextLayout that meet
 * the clip, centres each line's baseline and aligns the line, then hands the line's glyph segments
 * to paint_segments. paint_segments fills run backgrounds, draws the glyphs, and adds decorations
 * snapped to device pixels. GlyphBatch gathers successive glyphs and draws each stretch of one
 * font and colour at once, flushing on a change, on flush() and on destruction.
 */
#include "ui/src/detail/text_paint.hpp"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>

#include "ui/src/detail/glyph_outlines.hpp"
#include "ui/src/detail/paint.hpp"

namespace ui::detail {

void paint_segments(QPainter& painter, const std::vector<GlyphSegment>& segments, float x0,
                    float origin_x, float baseline, float line_top, float line_height,
                    std::span<const TextRun> runs) {
    // A segment whose run index is past the end of `runs` is painted with a default-constructed
    // run instead of reading out of range.
    const TextRun fallback{};
    auto run_of = [&](std::size_t id) -> const TextRun& {
        return id < runs.size() ? runs[id] : fallback;
    };
    // All backgrounds are drawn before any glyph, so a later segment's fill cannot cover an
    // earlier segment's glyphs. Segment x is in paragraph coordinates: subtracting x0 and adding
    // origin_x places it on screen.
    for (const auto& seg : segments) {
        const TextRun& run = run_of(seg.run);
        if (run.background_color && !run.background_color->is_transparent()) {
            Rgba c = run.background_color->to_rgba();
            painter.fillRect(QRectF(origin_x + seg.x0 - x0, line_top, seg.x1 - seg.x0, line_height),
                             QColor::fromRgbF(c.r, c.g, c.b, c.a));
        }
    }
    // Underlines and strike-throughs keep a whole number of device pixels, as rules do.
    const qreal ratio = device_ratio(painter);
    for (const auto& seg : segments) {
        const TextRun& run = run_of(seg.run);
        Rgba c = run.color.to_rgba();
        QColor color = QColor::fromRgbF(c.r, c.g, c.b, c.a);
        painter.setPen(color);
        // Glyph positions are relative to the chunk's layout, whose baseline lies qt_ascent below
        // its origin.
        QPointF at(origin_x - x0 + seg.glyph_x, baseline - seg.qt_ascent);
        for (const QGlyphRun& g : seg.glyphs) draw_glyph_run(painter, at, g);
        const RunMetrics& m = seg.metrics;
        if (run.underline) {
            // A decoration without its own colour takes the run's text colour.
            Rgba uc = run.underline->color ? run.underline->color->to_rgba() : c;
            const Bounds line{{origin_x + seg.x0 - x0, baseline + m.underline_position},
                              {seg.x1 - seg.x0, run.underline->thickness}};
            painter.fillRect(to_qrect(snap_to_pixels(line, ratio)),
                             QColor::fromRgbF(uc.r, uc.g, uc.b, uc.a));
        }
        if (run.strikethrough) {
            Rgba sc = run.strikethrough->color ? run.strikethrough->color->to_rgba() : c;
            float t = run.strikethrough->thickness;
            // The strike is centred on strike_position above the baseline.
            const Bounds line{{origin_x + seg.x0 - x0, baseline - m.strike_position - t / 2},
                              {seg.x1 - seg.x0, t}};
            painter.fillRect(to_qrect(snap_to_pixels(line, ratio)),
                             QColor::fromRgbF(sc.r, sc.g, sc.b, sc.a));
        }
    }
}

void GlyphBatch::start(const QRawFont& font, const QColor& color) {
    // Pending glyphs are drawn before the font or colour changes, because one batch has a single
    // font and pen.
    if (!indexes_.isEmpty() && (!(font == font_) || color != color_)) flush();
    if (!(font == font_)) font_ = font;
    color_ = color;
}

void GlyphBatch::add(const QRawFont& font, quint32 index, QPointF at, const QColor& color) {
    start(font, color);
    indexes_.append(index);
    positions_.append(at);
}

void GlyphBatch::add(const QGlyphRun& run, QPointF at, const QColor& color) {
    start(run.rawFont(), color);
    indexes_.append(run.glyphIndexes());
    // What the painter adds to each position of a run drawn at `at`: the sum is the same.
    for (const QPointF& p : run.positions()) positions_.append(at + p);
}

void GlyphBatch::flush() {
    if (indexes_.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes(indexes_);
    run.setPositions(positions_);
    painter_.setPen(color_);
    // Positions became absolute when they were added, so the merged run is drawn at the origin.
    draw_glyph_run(painter_, QPointF(0, 0), run);
    indexes_.clear();
    positions_.clear();
}

void paint_text_lines(QPainter& painter, const TextLayout& text, const Bounds& bounds,
                      const Bounds& clip, float line_height, TextAlign align,
                      std::span<const TextRun> runs) {
    const Bounds& b = bounds;
    const float lh = line_height;
    // For lh 20, origin y 0 and a clip from 45 to 95, first is 2 and last is ceil(4.75)+1 = 6.
    // When lh is not positive, every line is visited.
    std::size_t first = 0, last = text.lines.size();
    if (lh > 0) {
        const float above = (clip.top() - b.origin.y) / lh;
        const float below = (clip.bottom() - b.origin.y) / lh;
        first =
            static_cast<std::size_t>(std::clamp(std::floor(above), 0.f, static_cast<float>(last)));
        last = static_cast<std::size_t>(
            std::clamp(std::ceil(below) + 1, static_cast<float>(first), static_cast<float>(last)));
    }
    for (std::size_t i = first; i < last; ++i) {
        const TextLayout::Line& line = text.lines[i];
        const float top = b.origin.y + lh * static_cast<float>(i);
        if (!(top < clip.bottom() && top + lh > clip.top())) continue;
        float x = b.origin.x;
        if (align == TextAlign::Center) x += (b.size.width - line.width) / 2;
        if (align == TextAlign::Right) x += b.size.width - line.width;
        const Paragraph& para = *text.paragraphs[line.paragraph];
        // The ascent-plus-descent box is centred in the line: with lh 20, ascent 12 and descent 4,
        // the baseline is at top + 14.
        const float baseline = top + (lh - para.ascent - para.descent) / 2 + para.ascent;
        if (line.width > 2 * clip.size.width + 64) {
            // Of a line far wider than the clip only the part inside is drawn.
            paint_segments(painter, text.segments_within(i, clip.left() - x, clip.right() - x),
                           line.x0, x, baseline, top, lh, runs);
        } else {
            paint_segments(painter, text.segments(i), line.x0, x, baseline, top, lh, runs);
        }
    }
}

}  // namespace ui::detail
