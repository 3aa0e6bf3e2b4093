#pragma once

// \@char: the character with a given number.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::char_cmd {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \@char{decimal code}, which \char writes: the character as a textord.
HandlerResult handle_at_char(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::char_cmd
