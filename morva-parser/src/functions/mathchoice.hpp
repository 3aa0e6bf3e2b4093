#pragma once

// \mathchoice: four bodies, one for each style.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::mathchoice {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \mathchoice{display}{text}{script}{scriptscript}
HandlerResult handle_mathchoice(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::mathchoice
