#pragma once

// Braces and brackets over or under a base: \overbrace, \underbrace, \overbracket and
// \underbracket.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::horiz_brace {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::horiz_brace
