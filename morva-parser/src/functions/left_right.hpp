#pragma once

// Delimiters that grow with what they enclose: \left, \middle and \right.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::left_right {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \left: reads the body up to the matching \right and returns the whole group.
HandlerResult handle_left(FunctionContext& context, Args&& args, OptArgs&& optional_args);
// \right: the closing delimiter, which the \left handler takes over.
HandlerResult handle_right(FunctionContext& context, Args&& args, OptArgs&& optional_args);
// \middle: a delimiter inside a \left body.
HandlerResult handle_middle(FunctionContext& context, Args&& args, OptArgs&& optional_args);

}  // namespace morva_parser::functions::left_right
