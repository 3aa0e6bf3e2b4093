#pragma once

// \mathchoice: four bodies, one for each style.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::mathchoice {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::mathchoice
