#pragma once

// \begin and \end, which frame every environment, and \hline and \hdashline outside arrays.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::environment {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \begin{name}: reads the environment's arguments, lets its handler read the body, and checks
// the \end{name} that must follow. Returns the handler's node. \end{name}: an `environment`
// node naming the environment, which \begin reads back.
HandlerResult handle_begin_end(FunctionContext& context, Args args, OptArgs optional_args);
// \hline and \hdashline reached as commands: arrays read them themselves, so here they fail.
HandlerResult handle_hline(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::environment
