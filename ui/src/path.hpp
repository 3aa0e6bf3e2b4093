#pragma once
// Vector paths: built from move/line/curve commands, then filled (non-zero
// winding) or stroked with a width, and painted by Window::paint_path.

#include <expected>
#include <string>
#include <vector>

#include "ui/src/geometry.hpp"

namespace ui {

struct PathCommandData {
    enum class Kind : unsigned char { MoveTo, LineTo, CubicTo, QuadTo, Close };
    Kind kind;
    Point p1, p2, to;  // control points (cubic: p1, p2; quad: p1) and end point
};

class Path {
  public:
    enum class Mode : unsigned char { Fill, Stroke };
    [[nodiscard]] Mode mode() const { return mode_; }
    [[nodiscard]] float stroke_width() const { return stroke_width_; }
    [[nodiscard]] const std::vector<PathCommandData>& commands() const { return commands_; }
    [[nodiscard]] Bounds bounds() const;

  private:
    friend class PathBuilder;
    Mode mode_ = Mode::Fill;
    float stroke_width_ = 1;
    std::vector<PathCommandData> commands_;
};

class PathBuilder {
  public:
    [[nodiscard]] static PathBuilder fill();
    [[nodiscard]] static PathBuilder stroke(float width);

    // A segment that comes while no sub-path is open starts one at the current point.
    void move_to(Point to);
    void line_to(Point to);
    void cubic_to(Point control1, Point control2, Point to);
    void quad_to(Point control, Point to);
    void close();

    // Fails for coordinates or widths that are not finite numbers.
    [[nodiscard]] std::expected<Path, std::string> build() const;

  private:
    void open_if_needed();
    Path path_;
    Point current_;
    bool open_ = false;
};

}  // namespace ui
