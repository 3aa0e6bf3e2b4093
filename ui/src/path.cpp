/*
 * PathBuilder collects move, line, curve and close commands into a Path it owns, tracking the
 * current point and whether a sub-path is open; build checks that data and returns a copy. A
 * segment drawn while no sub-path is open first adds a MoveTo at the current point, so every
 * segment follows a MoveTo. Path::bounds then measures the stored commands.
 */
#include "ui/src/path.hpp"

#include <cmath>
#include <limits>

namespace ui {

namespace {
bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
}  // namespace

PathBuilder PathBuilder::fill() {
    PathBuilder b;
    b.path_.mode_ = Path::Mode::Fill;
    return b;
}

PathBuilder PathBuilder::stroke(float width) {
    PathBuilder b;
    b.path_.mode_ = Path::Mode::Stroke;
    b.path_.stroke_width_ = width;
    return b;
}

// After close, current_ is still the closed sub-path's last point, so close then line_to({5, 5})
// starts the new sub-path where the old one ended. On a fresh builder it starts at the origin.
void PathBuilder::open_if_needed() {
    if (!open_) move_to(current_);
}

void PathBuilder::move_to(Point to) {
    path_.commands_.push_back({PathCommandData::Kind::MoveTo, {}, {}, to});
    current_ = to;
    open_ = true;
}

void PathBuilder::line_to(Point to) {
    open_if_needed();
    path_.commands_.push_back({PathCommandData::Kind::LineTo, {}, {}, to});
    current_ = to;
}

void PathBuilder::cubic_to(Point control1, Point control2, Point to) {
    open_if_needed();
    path_.commands_.push_back({PathCommandData::Kind::CubicTo, control1, control2, to});
    current_ = to;
}

void PathBuilder::quad_to(Point control, Point to) {
    open_if_needed();
    path_.commands_.push_back({PathCommandData::Kind::QuadTo, control, {}, to});
    current_ = to;
}

// The Close command stores current_ as its end point, and a second close in a row adds nothing.
void PathBuilder::close() {
    if (!open_) return;
    path_.commands_.push_back({PathCommandData::Kind::Close, {}, {}, current_});
    open_ = false;
}

// Only a stroke's width is checked; a fill keeps the default width. Every command's p1 and p2 are
// checked too, including the zero points of kinds that do not use them.
std::expected<Path, std::string> PathBuilder::build() const {
    if (path_.mode_ == Path::Mode::Stroke &&
        !(std::isfinite(path_.stroke_width_) && path_.stroke_width_ >= 0))
        return std::unexpected("stroke width is not a finite non-negative number");
    for (const auto& c : path_.commands_) {
        if (!finite(c.to) || !finite(c.p1) || !finite(c.p2))
            return std::unexpected("path point is not finite");
    }
    return path_;
}

// The box covers end points and control points rather than the curve itself, so it contains every
// curve, because a Bézier curve lies inside its control points' hull. It does not include the
// stroke width. With no commands it is an empty box at the origin.
Bounds Path::bounds() const {
    if (commands_.empty()) return {};
    float l = std::numeric_limits<float>::max(), t = l;
    float r = std::numeric_limits<float>::lowest(), b = r;
    auto add = [&](Point p) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    };
    for (const auto& c : commands_) {
        add(c.to);
        if (c.kind == PathCommandData::Kind::CubicTo) {
            add(c.p1);
            add(c.p2);
        } else if (c.kind == PathCommandData::Kind::QuadTo) {
            add(c.p1);
        }
    }
    return Bounds::from_corners({l, t}, {r, b});
}

}  // namespace ui
