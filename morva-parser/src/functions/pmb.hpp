#pragma once

// \pmb: poor man's bold, the content drawn twice a little apart.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::pmb {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \pmb{body}: spaced like the body's binary or relation symbol, or as an ordinary.
HandlerResult handle_pmb(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::pmb
