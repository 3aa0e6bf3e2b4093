#pragma once

// Size switches \tiny .. \Huge, which set the rest of the group in another size.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::sizing {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::sizing
