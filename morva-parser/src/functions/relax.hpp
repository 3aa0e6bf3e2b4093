#pragma once

// \relax, which does nothing.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::relax {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \relax: a node that the expression drops.
HandlerResult handle_relax(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::relax
