#pragma once

// Extensible arrows with labels: \xrightarrow, \xleftarrow, \xmapsto, \xlongequal and their kin.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::arrow {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \xrightarrow[below]{above} and its kin.
HandlerResult handle_arrow(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::arrow
