#pragma once

// Macro definitions: \def, \gdef, \edef, \xdef, \let, \futurelet and the prefixes \global and
// \long.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::def {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::def
