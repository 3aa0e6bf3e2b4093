#pragma once

// Line breaks: \\ and \newline.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::cr {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::cr
