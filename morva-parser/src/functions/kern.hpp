#pragma once

// Kerns: \kern, \mkern, \hskip and \mskip.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::kern {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::kern
