#pragma once

// \relax, which does nothing.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::relax {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::relax
