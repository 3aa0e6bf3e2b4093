#pragma once

// Text inside formulas: \text and its font forms \textrm, \textbf, \textit ...

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::text {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \text{..} and its font forms: the text with the command that asked for it.
HandlerResult handle_text(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::text
