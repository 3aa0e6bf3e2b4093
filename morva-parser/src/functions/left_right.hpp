#pragma once

// Delimiters that grow with what they enclose: \left, \middle and \right.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::left_right {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::left_right
