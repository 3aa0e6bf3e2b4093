#pragma once

// Links: \href and \url.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::href {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::href
