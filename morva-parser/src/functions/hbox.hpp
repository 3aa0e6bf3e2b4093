#pragma once

// \hbox: a box of text.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::hbox {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \hbox{text}
HandlerResult handle_hbox(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::hbox
