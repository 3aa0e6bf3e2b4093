#include "morva-types/src/shared_path.hpp"

#include <cstddef>
#include <cstring>
#include <limits>

namespace morva_types::shared_path {

namespace {

// Two doubles handled as one: a point's x and y, which sit side by side in a command.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));

static_assert(offsetof(PathCommand, y1) == offsetof(PathCommand, x1) + sizeof(double) &&
              offsetof(PathCommand, y2) == offsetof(PathCommand, x2) + sizeof(double) &&
              offsetof(PathCommand, y) == offsetof(PathCommand, x) + sizeof(double));

// Both coordinates of every point at once, with the comparisons of std::min and std::max, so
// that the bounds are exactly those taken one coordinate at a time.
template <bool Scale>
PointBounds measure(PathCommands& commands, double s) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    Pair low = {INF, INF};
    Pair high = {-INF, -INF};
    // Stays 0 while every point is finite: a product of infinity or NaN with 0 is NaN.
    Pair poison = {0.0, 0.0};
    const Pair scale = {s, s};
    // `x` is the first of a point's two coordinates; its y follows it in the command.
    const auto take = [&](double& x) {
        Pair p;
        std::memcpy(&p, &x, sizeof p);
        if constexpr (Scale) {
            p *= scale;
            std::memcpy(&x, &p, sizeof p);
        }
        low = p < low ? p : low;
        high = high < p ? p : high;
        poison += p * 0.0;
    };
    using Kind = PathCommand::Kind;
    for (PathCommand& c : commands) {
        switch (c.kind) {
            case Kind::CubicTo:
                take(c.x1);
                take(c.x2);
                take(c.x);
                break;
            case Kind::QuadTo:
                take(c.x1);
                take(c.x);
                break;
            case Kind::MoveTo:
            case Kind::LineTo:
                take(c.x);
                break;
            case Kind::Close:
                break;
        }
    }
    return PointBounds{low[0], high[0], low[1], high[1], poison[0] + poison[1] == 0.0};
}

}  // namespace

PointBounds scale_and_measure(PathCommands& commands, double s) {
    return s == 1.0 ? measure<false>(commands, s) : measure<true>(commands, s);
}

}  // namespace morva_types::shared_path
