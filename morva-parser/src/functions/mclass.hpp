#pragma once

// Atom classes: \mathord, \mathbin ... \mathinner, \stackrel, \overset, \underset and the
// internal \@binrel.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::mclass {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::mclass
