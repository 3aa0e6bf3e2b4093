#pragma once

// Operator names written out: \operatorname@ and \operatornamewithlimits.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::operatorname {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::operatorname
