#pragma once

// Size switches \tiny .. \Huge, which set the rest of the group in another size.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::sizing {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \tiny \sixptsize \scriptsize \footnotesize \small \normalsize \large \Large \LARGE \huge
// \Huge: the rest of the group, infix operators included.
HandlerResult handle_sizing(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::sizing
