#pragma once

// Phantoms: \phantom, \vphantom and \smash.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::phantom {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::phantom
