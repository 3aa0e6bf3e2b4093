#include "ui/src/detail/text_paint.hpp"

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace ui::detail {

void paint_segments(QPainter& painter, const std::vector<GlyphSegment>& segments, float x0,
                    float origin_x, float baseline, float line_top, float line_height,
                    std::span<const TextRun> runs) {
    const TextRun fallback{};
    auto run_of = [&](std::size_t id) -> const TextRun& {
        return id < runs.size() ? runs[id] : fallback;
    };
    for (const auto& seg : segments) {
        const TextRun& run = run_of(seg.run);
        if (run.background_color && !run.background_color->is_transparent()) {
            Rgba c = run.background_color->to_rgba();
            painter.fillRect(QRectF(origin_x + seg.x0 - x0, line_top, seg.x1 - seg.x0, line_height),
                             QColor::fromRgbF(c.r, c.g, c.b, c.a));
        }
    }
    for (const auto& seg : segments) {
        const TextRun& run = run_of(seg.run);
        Rgba c = run.color.to_rgba();
        QColor color = QColor::fromRgbF(c.r, c.g, c.b, c.a);
        painter.setPen(color);
        QPointF at(origin_x - x0 + seg.glyph_x, baseline - seg.qt_ascent);
        for (const QGlyphRun& g : seg.glyphs) painter.drawGlyphRun(at, g);
        const RunMetrics& m = seg.metrics;
        if (run.underline) {
            Rgba uc = run.underline->color ? run.underline->color->to_rgba() : c;
            painter.fillRect(QRectF(origin_x + seg.x0 - x0, baseline + m.underline_position,
                                    seg.x1 - seg.x0, run.underline->thickness),
                             QColor::fromRgbF(uc.r, uc.g, uc.b, uc.a));
        }
        if (run.strikethrough) {
            Rgba sc = run.strikethrough->color ? run.strikethrough->color->to_rgba() : c;
            float t = run.strikethrough->thickness;
            painter.fillRect(QRectF(origin_x + seg.x0 - x0, baseline - m.strike_position - t / 2,
                                    seg.x1 - seg.x0, t),
                             QColor::fromRgbF(sc.r, sc.g, sc.b, sc.a));
        }
    }
}

}  // namespace ui::detail
