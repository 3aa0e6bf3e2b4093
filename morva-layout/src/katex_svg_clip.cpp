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
        continues_ = false;
    }

    void line_to(Point p) {
        if (!open_) move_to(current_);  // drawing on after a close starts at the subpath start
        // The common case, an edge inside that continues the kept outline, needs one command.
        if (continues_ && inside(p)) {
            out_.push_back(PathCommand::line_to(p.x, p.y));
            last_end_ = p;
        } else {
            clip_edge(current_, p);
        }
        continues_ = started_ && last_end_.x == p.x && last_end_.y == p.y;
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
        continues_ = false;
    }

    Point current() const { return current_; }

    // Whether the points of a curve whose control points lie in `box` can be put out as they
    // come: the outline kept so far ends at the current point, and the whole box (and so the
    // whole curve) is inside the rectangle, so that every edge would be kept whole.
    bool takes_inside_run(const ClipRect& box) const {
        return open_ && continues_ && box.x0 >= rect_.x0 && box.x1 <= rect_.x1 &&
               box.y0 >= rect_.y0 && box.y1 <= rect_.y1;
    }

    // After `count` points of an inside run ending at `end` were appended to the output.
    void ran_inside(Point end, int count) {
        current_ = last_end_ = end;
        points_ += count;
    }

    PathCommands& output() { return out_; }

  private:
    bool inside(Point p) const {
        return p.x >= rect_.x0 && p.x <= rect_.x1 && p.y >= rect_.y0 && p.y <= rect_.y1;
    }

    // Both ends beyond the same side: nothing of the edge is inside.
    bool wholly_outside(Point a, Point b) const {
        return (a.x < rect_.x0 && b.x < rect_.x0) || (a.x > rect_.x1 && b.x > rect_.x1) ||
               (a.y < rect_.y0 && b.y < rect_.y0) || (a.y > rect_.y1 && b.y > rect_.y1);
    }

    void clip_edge(Point a, Point b) {
        // Most edges lie wholly inside or wholly beyond one side; only the others need the
        // parametric cut.
        if (inside(a) && inside(b)) return keep(a, b);
        if (wholly_outside(a, b)) return;
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        double t0 = 0.0;
        double t1 = 1.0;
        if (!clip_axis(a.x, dx, rect_.x0, rect_.x1, t0, t1)) return;
        if (!clip_axis(a.y, dy, rect_.y0, rect_.y1, t0, t1)) return;
        if (t0 >= t1 - NEGLIGIBLE) return;
        keep({a.x + t0 * dx, a.y + t0 * dy}, {a.x + t1 * dx, a.y + t1 * dy});
    }

    void keep(Point start, Point end) {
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
    // Whether the outline put out so far ends at the current point, inside the rectangle.
    bool continues_ = false;
};

Point mapped(const AffineMap& m, double x, double y) {
    return {m.offset_x + m.scale_x * x, m.offset_y + m.scale_y * y};
}

ClipRect bounds_of(Point p0, Point p1, Point p2, Point p3) {
    return {std::min({p0.x, p1.x, p2.x, p3.x}), std::max({p0.x, p1.x, p2.x, p3.x}),
            std::min({p0.y, p1.y, p2.y, p3.y}), std::max({p0.y, p1.y, p2.y, p3.y})};
}

// The points at t = 1/16, 2/16, ..., 1, by forward differences; each goes to `put`.
template <class Put>
void cubic_points(Point p0, Point p1, Point p2, Point p3, Put&& put) {
    constexpr double h = 1.0 / CURVE_SEGMENTS;
    // B(t) = a t³ + b t² + c t + p0.
    const double ax = p3.x - 3 * p2.x + 3 * p1.x - p0.x, ay = p3.y - 3 * p2.y + 3 * p1.y - p0.y;
    const double bx = 3 * (p2.x - 2 * p1.x + p0.x), by = 3 * (p2.y - 2 * p1.y + p0.y);
    const double cx = 3 * (p1.x - p0.x), cy = 3 * (p1.y - p0.y);
    double x = p0.x, y = p0.y;
    double dx = ax * h * h * h + bx * h * h + cx * h, dy = ay * h * h * h + by * h * h + cy * h;
    double ddx = 6 * ax * h * h * h + 2 * bx * h * h, ddy = 6 * ay * h * h * h + 2 * by * h * h;
    const double dddx = 6 * ax * h * h * h, dddy = 6 * ay * h * h * h;
    for (int i = 1; i < CURVE_SEGMENTS; ++i) {
        x += dx;
        y += dy;
        dx += ddx;
        dy += ddy;
        ddx += dddx;
        ddy += dddy;
        put(Point{x, y});
    }
    put(p3);  // the end point exactly
}

void flatten_cubic(PolygonClipper& clipper, Point p0, Point p1, Point p2, Point p3) {
    if (clipper.takes_inside_run(bounds_of(p0, p1, p2, p3))) {
        PathCommands& out = clipper.output();
        cubic_points(p0, p1, p2, p3,
                     [&out](Point p) { out.push_back(PathCommand::line_to(p.x, p.y)); });
        clipper.ran_inside(p3, CURVE_SEGMENTS);
        return;
    }
    cubic_points(p0, p1, p2, p3, [&clipper](Point p) { clipper.line_to(p); });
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

std::size_t flattened_size(const PathCommands& commands) {
    std::size_t size = 0;
    for (const PathCommand& c : commands) {
        const bool curve = c.kind == PathCommand::CubicTo || c.kind == PathCommand::QuadTo;
        size += curve ? CURVE_SEGMENTS : 1;
    }
    return size;
}

// Flattened into one body: this loop runs once per point of every stretchy shape, and left to
// itself the compiler keeps its small steps out of line when the file is built in a batch.
[[gnu::flatten]] void append_clipped(const PathCommands& commands, const AffineMap& map,
                                     const ClipRect& rect, PathCommands& out) {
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
    // Each kept edge puts out at most two commands.
    out.reserve(2 * clip::flattened_size(commands));
    clip::append_clipped(commands, clip::AffineMap{}, clip::ClipRect{x0, x1, y0, y1}, out);
    return out;
}

}  // namespace morva_layout::katex_svg
