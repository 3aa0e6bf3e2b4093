#pragma once

// \nonumber and \notag: a row without an equation number.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::nonumber {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::nonumber
