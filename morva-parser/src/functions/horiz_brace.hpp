#pragma once

// Braces and brackets over or under a base: \overbrace, \underbrace, \overbracket and
// \underbracket.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::horiz_brace {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \overbrace{x} \underbrace{x} \overbracket{x} \underbracket{x}
HandlerResult handle_horiz_brace(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::horiz_brace
