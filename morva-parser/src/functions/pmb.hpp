#pragma once

// \pmb: poor man's bold, the content drawn twice a little apart.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::pmb {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::pmb
