#pragma once
// Drawing primitives over QPainter.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include "ui/src/path.hpp"
#include "ui/src/style.hpp"
#include "ui/src/window.hpp"

class QPainter;

namespace ui::detail {

// The device pixels per point of what `p` paints on.
[[nodiscard]] qreal device_ratio(const QPainter& p);

// While it lives, the painter's coordinates are its device's pixels rather than points, for what
// must land on whole pixels at any ratio. A clip set meanwhile stays once it ends; its transform
// is restored.
class DevicePixels {
  public:
    explicit DevicePixels(QPainter& p);
    ~DevicePixels();
    DevicePixels(const DevicePixels&) = delete;
    DevicePixels& operator=(const DevicePixels&) = delete;
    [[nodiscard]] qreal ratio() const { return ratio_; }

  private:
    QPainter& p_;
    QTransform before_;
    qreal ratio_;
};

// The device pixels of `b` at `ratio` device pixels per point, each edge at the nearest
// pixel edge; a box that is not empty keeps at least one pixel each way.
[[nodiscard]] QRect device_rect(const Bounds& b, qreal ratio);
// `b` with its edges on device-pixel edges as device_rect puts them, in points.
[[nodiscard]] Bounds snap_to_pixels(const Bounds& b, qreal ratio);
// An element's box and borders on whole device pixels, each border at least one pixel thick.
[[nodiscard]] Quad snap_to_pixels(const Quad& q, qreal ratio);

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
