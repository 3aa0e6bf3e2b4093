#pragma once

// \overline and \underline.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::overline {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \overline{x}
HandlerResult handle_overline(FunctionContext& context, Args args, OptArgs optional_args);
// \underline{x}
HandlerResult handle_underline(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::overline
