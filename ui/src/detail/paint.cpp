#include "ui/src/detail/paint.hpp"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace ui::detail {

qreal device_ratio(const QPainter& p) {
    return p.device() ? p.device()->devicePixelRatio() : 1.0;
}

DevicePixels::DevicePixels(QPainter& p)
    : p_(p), before_(p.worldTransform()), ratio_(device_ratio(p)) {
    p.setWorldTransform(QTransform::fromScale(1 / ratio_, 1 / ratio_), true);
}

DevicePixels::~DevicePixels() {
    p_.setWorldTransform(before_);
}

namespace {

// Device pixels far outside any window, where coordinates are cut off to stay inside int.
constexpr double PIXEL_LIMIT = 1 << 24;

// The pixel edges of the span lo..hi (points), at least one pixel apart. A span of a few pixels
// (a rule, a divider, a caret) keeps its width in whole pixels, centred where it was, so that
// such spans come out equally thick wherever they lie; a longer one has each end rounded, so
// that spans that meet still meet.
std::pair<int, int> pixel_span(double lo, double hi, qreal ratio) {
    constexpr double THIN = 4;  // device pixels
    const auto pixel = [](double v) {
        return static_cast<int>(std::clamp(v, -PIXEL_LIMIT, PIXEL_LIMIT));
    };
    const double a = lo * ratio, b = hi * ratio;
    if (b - a < THIN) {
        const double n = std::max(1.0, std::round(b - a));
        const double start = std::round((a + b - n) / 2);
        return {pixel(start), pixel(start + n)};
    }
    return {pixel(std::round(a)), pixel(std::round(b))};
}

bool finite(const Bounds& b) {
    return std::isfinite(b.origin.x) && std::isfinite(b.origin.y) && std::isfinite(b.size.width) &&
           std::isfinite(b.size.height);
}

}  // namespace

QRect device_rect(const Bounds& b, qreal ratio) {
    if (!(ratio > 0) || b.is_empty() || !finite(b)) return {};
    const auto [left, right] = pixel_span(b.left(), b.right(), ratio);
    const auto [top, bottom] = pixel_span(b.top(), b.bottom(), ratio);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

Bounds snap_to_pixels(const Bounds& b, qreal ratio) {
    const QRect r = device_rect(b, ratio);
    if (r.isEmpty()) return b;
    const auto point = [ratio](int v) { return static_cast<float>(v / ratio); };
    return {{point(r.left()), point(r.top())},
            {point(r.left() + r.width()) - point(r.left()),
             point(r.top() + r.height()) - point(r.top())}};
}

Quad snap_to_pixels(const Quad& q, qreal ratio) {
    Quad snapped = q;
    snapped.bounds = snap_to_pixels(q.bounds, ratio);
    const auto width = [ratio](float w) {
        if (!(w > 0) || !std::isfinite(w)) return w;
        return static_cast<float>(std::max(1.0, std::round(w * ratio)) / ratio);
    };
    snapped.border_widths = {width(q.border_widths.top), width(q.border_widths.right),
                             width(q.border_widths.bottom), width(q.border_widths.left)};
    return snapped;
}

QColor to_qcolor(Hsla c) {
    Rgba r = c.to_rgba();
    return QColor::fromRgbF(std::clamp(r.r, 0.f, 1.f), std::clamp(r.g, 0.f, 1.f),
                            std::clamp(r.b, 0.f, 1.f), std::clamp(r.a, 0.f, 1.f));
}

QPainterPath rounded_rect_path(const QRectF& r, const Corners& radii) {
    // Radii larger than half a side would overlap; shrink them all alike.
    float limit = static_cast<float>(std::min(r.width(), r.height())) / 2;
    auto fit = [&](float v) { return std::clamp(v, 0.f, std::max(0.f, limit)); };
    qreal tl = fit(radii.top_left), tr = fit(radii.top_right), br = fit(radii.bottom_right),
          bl = fit(radii.bottom_left);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

namespace {
// Whether every edge of `r` lies on a device pixel's edge.
bool on_pixel_grid(const QRectF& r, qreal ratio) {
    const auto whole = [ratio](qreal v) {
        return std::abs(v * ratio - std::round(v * ratio)) < 1e-3;
    };
    return whole(r.left()) && whole(r.top()) && whole(r.right()) && whole(r.bottom());
}

// A rectangle whose edges fall between pixels is blended at its edges, as a GPU's coverage
// would: filled without blending, its edges are rounded to pixels, and a rule thinner than a
// pixel (a fraction bar, a radical's bar, a frame) can vanish. Rectangles on the pixel grid,
// the interface's, are filled as they are.
class EdgeBlending {
  public:
    EdgeBlending(QPainter& p, const QRectF& r)
        : p_(p), was_(p.testRenderHint(QPainter::Antialiasing)) {
        if (!was_ && !on_pixel_grid(r, p.device() ? p.device()->devicePixelRatioF() : 1.0)) {
            p_.setRenderHint(QPainter::Antialiasing, true);
        }
    }
    ~EdgeBlending() { p_.setRenderHint(QPainter::Antialiasing, was_); }
    EdgeBlending(const EdgeBlending&) = delete;
    EdgeBlending& operator=(const EdgeBlending&) = delete;

  private:
    QPainter& p_;
    bool was_;
};

}  // namespace

void paint_quad(QPainter& p, const Quad& q) {
    if (!finite(q.bounds)) return;
    QRectF rect = to_qrect(q.bounds);
    if (rect.width() <= 0 || rect.height() <= 0) return;
    const EdgeBlending blending(p, rect);
    const auto& bw = q.border_widths;
    bool has_border = !q.border_color.is_transparent() &&
                      (bw.top > 0 || bw.right > 0 || bw.bottom > 0 || bw.left > 0);
    if (q.corner_radii.is_zero()) {
        if (!q.background.is_transparent()) p.fillRect(rect, to_qcolor(q.background));
        if (has_border) {
            QColor c = to_qcolor(q.border_color);
            if (bw.top > 0) p.fillRect(QRectF(rect.left(), rect.top(), rect.width(), bw.top), c);
            if (bw.bottom > 0)
                p.fillRect(QRectF(rect.left(), rect.bottom() - bw.bottom, rect.width(), bw.bottom),
                           c);
            float inner_top = rect.top() + bw.top, inner_h = rect.height() - bw.top - bw.bottom;
            if (inner_h > 0) {
                if (bw.left > 0) p.fillRect(QRectF(rect.left(), inner_top, bw.left, inner_h), c);
                if (bw.right > 0)
                    p.fillRect(QRectF(rect.right() - bw.right, inner_top, bw.right, inner_h), c);
            }
        }
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath outer = rounded_rect_path(rect, q.corner_radii);
    if (!q.background.is_transparent()) p.fillPath(outer, to_qcolor(q.background));
    if (has_border) {
        QRectF inner = rect.adjusted(bw.left, bw.top, -bw.right, -bw.bottom);
        QPainterPath ring = outer;
        if (inner.width() > 0 && inner.height() > 0) {
            Corners ir{std::max(0.f, q.corner_radii.top_left - std::max(bw.left, bw.top)),
                       std::max(0.f, q.corner_radii.top_right - std::max(bw.right, bw.top)),
                       std::max(0.f, q.corner_radii.bottom_right - std::max(bw.right, bw.bottom)),
                       std::max(0.f, q.corner_radii.bottom_left - std::max(bw.left, bw.bottom))};
            ring.addPath(rounded_rect_path(inner, ir));
            ring.setFillRule(Qt::OddEvenFill);
        }
        p.fillPath(ring, to_qcolor(q.border_color));
    }
    p.restore();
}

void paint_shadow(QPainter& p, const Bounds& b, const Corners& radii, const BoxShadow& s) {
    if (s.color.is_transparent() || !finite(b) || !std::isfinite(s.blur_radius) ||
        !std::isfinite(s.spread_radius))
        return;
    QRectF base = to_qrect(b).translated(s.offset.x, s.offset.y);
    base.adjust(-s.spread_radius, -s.spread_radius, s.spread_radius, s.spread_radius);
    auto grown = [&](float by) {
        Corners c{radii.top_left + by, radii.top_right + by, radii.bottom_right + by,
                  radii.bottom_left + by};
        return c;
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (s.blur_radius <= 0) {
        p.fillPath(rounded_rect_path(base, grown(s.spread_radius)), to_qcolor(s.color));
    } else {
        // A blur approximated by layers that fade outwards.
        int steps = std::clamp(static_cast<int>(std::ceil(s.blur_radius / 2)), 2, 8);
        Hsla layer = s.color.opacity(1.f / static_cast<float>(steps));
        for (int i = 0; i < steps; ++i) {
            float by = s.blur_radius * (static_cast<float>(i) / static_cast<float>(steps) - 0.5f);
            QRectF r = base.adjusted(-by, -by, by, by);
            if (r.width() > 0 && r.height() > 0)
                p.fillPath(rounded_rect_path(r, grown(s.spread_radius + std::max(0.f, by))),
                           to_qcolor(layer));
        }
    }
    p.restore();
}

void paint_path(QPainter& p, const Path& path, Hsla color) {
    QPainterPath qp;
    qp.setFillRule(Qt::WindingFill);
    for (const auto& c : path.commands()) {
        switch (c.kind) {
            case PathCommandData::Kind::MoveTo:
                qp.moveTo(c.to.x, c.to.y);
                break;
            case PathCommandData::Kind::LineTo:
                qp.lineTo(c.to.x, c.to.y);
                break;
            case PathCommandData::Kind::CubicTo:
                qp.cubicTo(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.to.x, c.to.y);
                break;
            case PathCommandData::Kind::QuadTo:
                qp.quadTo(c.p1.x, c.p1.y, c.to.x, c.to.y);
                break;
            case PathCommandData::Kind::Close:
                qp.closeSubpath();
                break;
        }
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (path.mode() == Path::Mode::Fill) {
        p.fillPath(qp, to_qcolor(color));
    } else {
        QPen pen(to_qcolor(color), path.stroke_width(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(4);
        p.strokePath(qp, pen);
    }
    p.restore();
}

namespace {

// Where an image of `iw` × `ih` pixels is drawn in the box `b` (points) for `fit`.
Bounds image_destination(const Bounds& b, float iw, float ih, ObjectFit fit) {
    if (fit != ObjectFit::Contain && fit != ObjectFit::Cover && fit != ObjectFit::None) return b;
    float scale = 1;
    if (fit == ObjectFit::Contain) scale = std::min(b.size.width / iw, b.size.height / ih);
    if (fit == ObjectFit::Cover) scale = std::max(b.size.width / iw, b.size.height / ih);
    const float w = iw * scale, h = ih * scale;
    const Point c = b.center();
    return {{c.x - w / 2, c.y - h / 2}, {w, h}};
}

Corners scaled(const Corners& c, float by) {
    return {c.top_left * by, c.top_right * by, c.bottom_right * by, c.bottom_left * by};
}

}  // namespace

void paint_image(QPainter& p, const QImage& image, const Bounds& b, const Corners& radii,
                 ObjectFit fit) {
    if (image.isNull() || b.is_empty() || !finite(b)) return;
    const Bounds dest = image_destination(b, static_cast<float>(image.width()),
                                          static_cast<float>(image.height()), fit);
    // Drawn in device pixels, from the image itself to where it lands: an image as large as its
    // place on the device (a 2x logo on a 2x screen) is copied pixel for pixel.
    const DevicePixels device(p);
    const auto ratio = static_cast<float>(device.ratio());
    const QRect box = device_rect(b, ratio), target = device_rect(dest, ratio);
    if (box.isEmpty() || target.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (!radii.is_zero()) {
        p.setClipPath(rounded_rect_path(QRectF(fit == ObjectFit::Contain ? target : box),
                                        scaled(radii, ratio)),
                      Qt::IntersectClip);
    } else if (fit == ObjectFit::Cover || fit == ObjectFit::None) {
        p.setClipRect(box, Qt::IntersectClip);
    }
    p.drawImage(QRectF(target), image);
    p.restore();
}

}  // namespace ui::detail
