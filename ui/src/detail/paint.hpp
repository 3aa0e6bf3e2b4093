#pragma once
// Drawing primitives over QPainter.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include "ui/src/path.hpp"
#include "ui/src/style.hpp"
#include "ui/src/window.hpp"

class QPainter;

namespace ui::detail {

[[nodiscard]] QColor to_qcolor(Hsla c);
[[nodiscard]] inline QRectF to_qrect(const Bounds& b) {
    return {b.origin.x, b.origin.y, b.size.width, b.size.height};
}
[[nodiscard]] QPainterPath rounded_rect_path(const QRectF& r, const Corners& radii);
void paint_quad(QPainter& p, const Quad& q);
void paint_shadow(QPainter& p, const Bounds& b, const Corners& radii, const BoxShadow& s);
void paint_path(QPainter& p, const Path& path, Hsla color);
void paint_image(QPainter& p, const QImage& image, const Bounds& b, const Corners& radii,
                 ObjectFit fit);

}  // namespace ui::detail
