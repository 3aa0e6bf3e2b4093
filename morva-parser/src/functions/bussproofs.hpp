#pragma once

// \fCenter, the centring mark of the inference lines of proof trees.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::bussproofs {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::bussproofs
