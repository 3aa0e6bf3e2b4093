// Clipping a filled path to a rectangle, edge by edge (Liang–Barsky), with curves flattened to
// 16 segments. The polygons are never stored: each edge is clipped as the walk reaches it.

#include "morva-layout/src/katex_svg_clip.hpp"

#include <algorithm>
#include <cmath>

namespace morva_layout::katex_svg::clip {

namespace {

// Segments per curve when a curve is flattened.
constexpr int CURVE_SEGMENTS = 16;
// A coordinate change below this is no change: the edge is parallel to that side.
constexpr double PARALLEL = 1e-12;
// Parameter intervals and gaps this small are empty.
constexpr double NEGLIGIBLE = 1e-9;

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// Narrows [t0, t1] to the part of the edge a + t·d whose coordinate lies in lo..hi; false when
// nothing is left in this direction.
bool clip_axis(double a, double d, double lo, double hi, double& t0, double& t1) {
    if (std::abs(d) < PARALLEL) return a >= lo && a <= hi;
    const double ta = (lo - a) / d;
    const double tb = (hi - a) / d;
    t0 = std::max(t0, std::min(ta, tb));
    t1 = std::min(t1, std::max(ta, tb));
    return true;
}

class PolygonClipper {
  public:
    PolygonClipper(const ClipRect& rect, PathCommands& out) : rect_(rect), out_(out) {}

    void move_to(Point p) {
        finish();
        first_ = current_ = p;
        open_ = true;
        points_ = 1;
    }

    void line_to(Point p) {
        if (!open_) move_to(current_);  // drawing on after a close starts at the subpath start
        clip_edge(current_, p);
        current_ = p;
        ++points_;
    }

    void close() {
        finish();
        current_ = first_;
    }

    // Ends the open polygon with its closing edge.
    void finish() {
        if (open_ && points_ > 1) clip_edge(current_, first_);
        open_ = false;
        points_ = 0;
        started_ = false;
    }

    Point current() const { return current_; }

  private:
    void clip_edge(Point a, Point b) {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        double t0 = 0.0;
        double t1 = 1.0;
        if (!clip_axis(a.x, dx, rect_.x0, rect_.x1, t0, t1)) return;
        if (!clip_axis(a.y, dy, rect_.y0, rect_.y1, t0, t1)) return;
        if (t0 >= t1 - NEGLIGIBLE) return;
        const Point start{a.x + t0 * dx, a.y + t0 * dy};
        const Point end{a.x + t1 * dx, a.y + t1 * dy};
        if (!started_) {
            out_.push_back(PathCommand::move_to(start.x, start.y));
            started_ = true;
        } else if (std::abs(start.x - last_end_.x) > NEGLIGIBLE ||
                   std::abs(start.y - last_end_.y) > NEGLIGIBLE) {
            // The outline left the rectangle and came back: run along the cut.
            out_.push_back(PathCommand::line_to(start.x, start.y));
        }
        out_.push_back(PathCommand::line_to(end.x, end.y));
        last_end_ = end;
    }

    const ClipRect& rect_;
    PathCommands& out_;
    Point first_;
    Point current_;
    Point last_end_;
    bool open_ = false;
    int points_ = 0;
    bool started_ = false;  // whether this polygon has put out its move
};

Point mapped(const AffineMap& m, double x, double y) {
    return {m.offset_x + m.scale_x * x, m.offset_y + m.scale_y * y};
}

void flatten_cubic(PolygonClipper& clipper, Point p0, Point p1, Point p2, Point p3) {
    for (int i = 1; i <= CURVE_SEGMENTS; ++i) {
        const double t = static_cast<double>(i) / CURVE_SEGMENTS;
        const double u = 1.0 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        clipper.line_to(
            {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

void flatten_quad(PolygonClipper& clipper, Point p0, Point p1, Point p2) {
    for (int i = 1; i <= CURVE_SEGMENTS; ++i) {
        const double t = static_cast<double>(i) / CURVE_SEGMENTS;
        const double u = 1.0 - t;
        const double a = u * u, b = 2 * u * t, c = t * t;
        clipper.line_to({a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y});
    }
}

}  // namespace

void append_clipped(const PathCommands& commands, const AffineMap& map, const ClipRect& rect,
                    PathCommands& out) {
    PolygonClipper clipper(rect, out);
    for (const PathCommand& c : commands) {
        switch (c.kind) {
            case PathCommand::MoveTo:
                clipper.move_to(mapped(map, c.x, c.y));
                break;
            case PathCommand::LineTo:
                clipper.line_to(mapped(map, c.x, c.y));
                break;
            case PathCommand::CubicTo:
                flatten_cubic(clipper, clipper.current(), mapped(map, c.x1, c.y1),
                              mapped(map, c.x2, c.y2), mapped(map, c.x, c.y));
                break;
            case PathCommand::QuadTo:
                flatten_quad(clipper, clipper.current(), mapped(map, c.x1, c.y1),
                             mapped(map, c.x, c.y));
                break;
            case PathCommand::Close:
                clipper.close();
                break;
        }
    }
    clipper.finish();
}

}  // namespace morva_layout::katex_svg::clip

namespace morva_layout::katex_svg {

PathCommands clip_path_to_rect(const PathCommands& commands, double x0, double x1, double y0,
                               double y1) {
    PathCommands out;
    clip::append_clipped(commands, clip::AffineMap{}, clip::ClipRect{x0, x1, y0, y1}, out);
    return out;
}

}  // namespace morva_layout::katex_svg
