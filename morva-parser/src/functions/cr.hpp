#pragma once

// Line breaks: \\ and \newline.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::cr {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// "\\" with an optional "[size]" right after it, reached outside multi-row arrays (whose cells
// stop in front of it): a line break.
HandlerResult handle_cr(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::cr
