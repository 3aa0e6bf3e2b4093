#pragma once

// \begin and \end, which frame every environment, and \hline and \hdashline outside arrays.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::environment {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::environment
