#pragma once

// Radicals: \sqrt with an optional index.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::sqrt {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \sqrt[index]{radicand}
HandlerResult handle_sqrt(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::sqrt
