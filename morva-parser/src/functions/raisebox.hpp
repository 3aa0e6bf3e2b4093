#pragma once

// \raisebox: content raised by a length.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::raisebox {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::raisebox
