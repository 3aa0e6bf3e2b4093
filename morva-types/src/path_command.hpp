#pragma once

#include <cstdint>
#include <vector>

namespace morva_types::path_command {

// One step of a vector path. Coordinates are absolute, y grows downward. Only the points a
// kind uses are meaningful: (x, y) for moves and lines, (x1, y1) and (x, y) for quadratic
// curves, all three points for cubic curves, none for a close.
struct PathCommand {
    enum class Kind : std::uint8_t { MoveTo, LineTo, CubicTo, QuadTo, Close };
    using enum Kind;

    Kind kind = Close;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double x = 0.0;
    double y = 0.0;

    static constexpr PathCommand move_to(double x, double y) { return {MoveTo, 0, 0, 0, 0, x, y}; }
    static constexpr PathCommand line_to(double x, double y) { return {LineTo, 0, 0, 0, 0, x, y}; }
    static constexpr PathCommand cubic_to(double x1, double y1, double x2, double y2, double x,
                                          double y) {
        return {CubicTo, x1, y1, x2, y2, x, y};
    }
    static constexpr PathCommand quad_to(double x1, double y1, double x, double y) {
        return {QuadTo, x1, y1, 0, 0, x, y};
    }
    static constexpr PathCommand close() { return {}; }

    // Calls f(x, y) with a reference to each point the kind carries, control points first.
    template <class F>
    constexpr void for_each_point(F&& f) {
        visit_points(*this, f);
    }
    template <class F>
    constexpr void for_each_point(F&& f) const {
        visit_points(*this, f);
    }

    // Equal when the kinds match and so do the points the kind carries.
    friend constexpr bool operator==(const PathCommand& a, const PathCommand& b) {
        if (a.kind != b.kind) return false;
        switch (a.kind) {
            case Kind::CubicTo:
                return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.x == b.x &&
                       a.y == b.y;
            case Kind::QuadTo:
                return a.x1 == b.x1 && a.y1 == b.y1 && a.x == b.x && a.y == b.y;
            case Kind::MoveTo:
            case Kind::LineTo:
                return a.x == b.x && a.y == b.y;
            case Kind::Close:
                return true;
        }
        return false;
    }

  private:
    // One body for both constnesses: Self is PathCommand or const PathCommand.
    template <class Self, class F>
    static constexpr void visit_points(Self& self, F& f) {
        switch (self.kind) {
            case Kind::CubicTo:
                f(self.x1, self.y1);
                f(self.x2, self.y2);
                f(self.x, self.y);
                break;
            case Kind::QuadTo:
                f(self.x1, self.y1);
                f(self.x, self.y);
                break;
            case Kind::MoveTo:
            case Kind::LineTo:
                f(self.x, self.y);
                break;
            case Kind::Close:
                break;
        }
    }
};

using PathCommands = std::vector<PathCommand>;

}  // namespace morva_types::path_command
