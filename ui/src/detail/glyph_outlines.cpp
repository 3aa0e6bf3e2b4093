#include "ui/src/detail/glyph_outlines.hpp"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <cmath>

namespace ui::detail {
namespace {

// Qt keeps glyph images up to this size in device pixels and fills the outline of larger ones.
constexpr qreal largest_glyph_image = 64;

// Qt reads a large glyph's outline from the FreeType face that the font's other sizes share, at
// whatever size the face was last set to, and the outline then rounds differently after a small
// size of the same face was drawn: a headline repainted after its tagline came out a shade
// bolder than the same frame painted whole. Read once, an outline stays the same.
struct OutlineKey {
    QRawFont font;
    quint32 glyph;
    bool operator==(const OutlineKey&) const = default;
};

size_t qHash(const OutlineKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.glyph);
}

const QPainterPath& outline(const QRawFont& font, quint32 glyph) {
    // The faces of a session's large text are few; a cache grown past its bound starts again.
    static QHash<OutlineKey, QPainterPath> outlines;
    if (outlines.size() > 4096) outlines.clear();
    OutlineKey key{font, glyph};
    auto found = outlines.constFind(key);
    if (found == outlines.constEnd()) found = outlines.insert(key, font.pathForGlyph(glyph));
    return *found;
}

bool drawn_as_outlines(const QPainter& painter, const QRawFont& font) {
    const qreal scale = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    return font.pixelSize() * scale >= largest_glyph_image;
}

}  // namespace

void draw_glyph_run(QPainter& painter, QPointF at, const QGlyphRun& run) {
    const QRawFont font = run.rawFont();
    if (!drawn_as_outlines(painter, font)) {
        painter.drawGlyphRun(at, run);
        return;
    }
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QBrush ink(painter.pen().color());
    const QTransform base = painter.transform();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        painter.setTransform(
            QTransform::fromTranslate(at.x() + positions[i].x(), at.y() + positions[i].y()) * base);
        painter.fillPath(outline(font, glyphs[i]), ink);
    }
    painter.setTransform(base);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

}  // namespace ui::detail
