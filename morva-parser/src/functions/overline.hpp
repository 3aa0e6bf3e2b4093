#pragma once

// \overline and \underline.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::overline {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::overline
