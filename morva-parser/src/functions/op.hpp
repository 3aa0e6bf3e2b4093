#pragma once

// Big operators and operator names: \sum, \int and their kin, the Unicode operator characters,
// \sin, \lim and their kin, and \mathop.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::op {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::op
