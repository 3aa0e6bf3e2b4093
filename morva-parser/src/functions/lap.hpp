#pragma once

// Boxes of no width whose content sticks out: \mathllap, \mathrlap and \mathclap.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::lap {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \mathllap \mathrlap \mathclap {body}
HandlerResult handle_lap(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::lap
