#pragma once

// Math inside text: \( and $ open it, \) and \] close it.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::math {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::math
