#pragma once

// TeX lengths in em.

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// TeX's largest length, \maxdimen (16383.99998 pt), in em at 10 pt per em.
inline constexpr double MAX_LENGTH_EM = 1638.399998;

// A TeX length in em of the style, within ±MAX_LENGTH_EM; 0 when the result is not a finite
// number.
double measurement_to_em(const Measurement& measurement, MathStyle style);

}  // namespace morva_layout::engine
