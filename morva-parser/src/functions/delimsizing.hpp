#pragma once

// Fixed-size delimiters: \big, \Big, \bigg, \Bigg and their l, r and m forms.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::delimsizing {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::delimsizing
