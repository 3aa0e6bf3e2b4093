#pragma once
// Geometry in logical pixels (32-bit floats). Window coordinates grow to the
// right and downwards from the top-left corner of the window's content.

#include <algorithm>
#include <cstdint>

namespace ui {

struct Point {
    float x = 0, y = 0;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, float f) { return {a.x * f, a.y * f}; }
    friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
    float width = 0, height = 0;
    friend constexpr Size operator*(Size s, float f) { return {s.width * f, s.height * f}; }
    friend constexpr bool operator==(Size, Size) = default;
};

struct Bounds {
    Point origin;
    Size size;

    [[nodiscard]] constexpr float left() const { return origin.x; }
    [[nodiscard]] constexpr float top() const { return origin.y; }
    [[nodiscard]] constexpr float right() const { return origin.x + size.width; }
    [[nodiscard]] constexpr float bottom() const { return origin.y + size.height; }
    [[nodiscard]] constexpr Point center() const {
        return {origin.x + size.width / 2, origin.y + size.height / 2};
    }
    [[nodiscard]] constexpr Point top_right() const { return {right(), top()}; }
    [[nodiscard]] constexpr Point bottom_left() const { return {left(), bottom()}; }
    [[nodiscard]] constexpr Point bottom_right() const { return {right(), bottom()}; }
    // Half-open: the right and bottom edges are outside.
    [[nodiscard]] constexpr bool contains(Point p) const {
        return p.x >= left() && p.x < right() && p.y >= top() && p.y < bottom();
    }
    [[nodiscard]] constexpr bool is_empty() const { return size.width <= 0 || size.height <= 0; }
    [[nodiscard]] constexpr Bounds intersect(const Bounds& o) const {
        float l = std::max(left(), o.left()), t = std::max(top(), o.top());
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return {{l, t}, {std::max(0.f, r - l), std::max(0.f, b - t)}};
    }
    [[nodiscard]] constexpr Bounds inset(float d) const {
        return {{origin.x + d, origin.y + d}, {size.width - 2 * d, size.height - 2 * d}};
    }
    [[nodiscard]] static constexpr Bounds from_corners(Point a, Point b) {
        return {a, {b.x - a.x, b.y - a.y}};
    }
    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

// A region of what a canvas paints, such as one line of a text: its box in window coordinates and
// a key of everything its look depends on (Window::set_paint_regions).
struct PaintRegion {
    Bounds bounds;
    std::uint64_t key = 0;
    friend constexpr bool operator==(const PaintRegion&, const PaintRegion&) = default;
};

template <class T>
struct Edges {
    T top{}, right{}, bottom{}, left{};
    [[nodiscard]] static constexpr Edges all(T v) { return {v, v, v, v}; }
    friend constexpr bool operator==(const Edges&, const Edges&) = default;
};

struct Corners {
    float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
    [[nodiscard]] static constexpr Corners all(float r) { return {r, r, r, r}; }
    [[nodiscard]] constexpr bool is_zero() const {
        return top_left <= 0 && top_right <= 0 && bottom_right <= 0 && bottom_left <= 0;
    }
    friend constexpr bool operator==(const Corners&, const Corners&) = default;
};

// Which corner of a box an anchored layer is attached by.
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

}  // namespace ui
