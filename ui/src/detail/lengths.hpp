#pragma once
// Lengths of a style resolved to pixels, and sizes held within their bounds.

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/src/style.hpp"

namespace ui::detail {

// Pixels of `l`; a relative length is a fraction of `basis`. None for an automatic length, a
// relative one without a basis, or a broken one (which counts as unset).
inline std::optional<float> resolve_length(Length l, std::optional<float> basis) {
    if (!std::isfinite(l.value)) return std::nullopt;
    switch (l.kind) {
        case Length::Kind::Px:
            return l.value;
        case Length::Kind::Relative:
            if (basis) return l.value * *basis;
            return std::nullopt;
        case Length::Kind::Auto:
            break;
    }
    return std::nullopt;
}

inline float resolve_length_or(Length l, std::optional<float> basis, float fallback) {
    auto v = resolve_length(l, basis);
    return v ? *v : fallback;
}

// `v` within its maximum, then its minimum (the minimum wins), and never negative.
inline float clamp_size(float v, std::optional<float> lo, std::optional<float> hi) {
    if (hi && v > *hi) v = *hi;
    if (lo && v < *lo) v = *lo;
    return std::max(v, 0.f);
}

}  // namespace ui::detail
