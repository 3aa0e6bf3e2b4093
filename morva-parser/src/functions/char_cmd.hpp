#pragma once

// \@char: the character with a given number.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::char_cmd {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::char_cmd
