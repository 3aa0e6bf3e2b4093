#pragma once

// The row stretch factor of arrays that do not fix their own: the macro \arraystretch.

#include <optional>
#include <string_view>

#include "morva-parser/src/macro_expander/macro_namespace.hpp"

namespace morva_parser::environments {

// The text of \arraystretch read as a number; 1.0 when the macro is not defined or its text is
// not a finite decimal number. Zero and negative values are kept.
double arraystretch_from_macro(const macro_expander::MacroNamespace& macros);

// A finite decimal number: an optional sign, then digits with at most one decimal point (at
// least one digit in all). Nothing else: no spaces, no exponent, no "inf" or "nan", no
// hexadecimal, no value too large for a double.
std::optional<double> read_finite_decimal(std::string_view text);

}  // namespace morva_parser::environments
