#pragma once

// \raisebox: content raised by a length.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::raisebox {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \raisebox{size}{body}; a positive size raises.
HandlerResult handle_raisebox(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::raisebox
