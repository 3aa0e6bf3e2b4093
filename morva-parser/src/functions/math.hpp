#pragma once

// Math inside text: \( and $ open it, \) and \] close it.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::math {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \( .. \) and $ .. $ in text mode: the math between them, in text style.
HandlerResult handle_math_switch(FunctionContext& context, Args args, OptArgs optional_args);
// \) and \] met in text mode: a closer without its opener.
HandlerResult handle_math_close(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::math
