#pragma once

// \nonumber and \notag: a row without an equation number.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::nonumber {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// A marker that the array row it ends takes off again, leaving the row unnumbered.
HandlerResult handle_nonumber(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::nonumber
