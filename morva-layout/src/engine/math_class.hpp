#pragma once

// TeX's atom classes, which drive the spaces between the atoms of a list. Each layout family
// states the class of its kinds where it registers their routines (dispatch.hpp).

#include <cstdint>
#include <string_view>

namespace morva_layout::engine {

// TeX's atom classes; None takes part in no spacing.
enum class MathClass : std::uint8_t {
    Ord = 0,
    Op = 1,
    Bin = 2,
    Rel = 3,
    Open = 4,
    Close = 5,
    Punct = 6,
    Inner = 7,
    None = 255,
};

// "mord", "mop", ... to the class; anything else is Ord (expression.cpp).
MathClass mclass_str_to_math_class(std::string_view text);

}  // namespace morva_layout::engine
