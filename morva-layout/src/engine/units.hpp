#pragma once

// TeX lengths in em.

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// A TeX length in em of the style; 0 when the result is not a finite number.
double measurement_to_em(const Measurement& measurement, MathStyle style);

}  // namespace morva_layout::engine
