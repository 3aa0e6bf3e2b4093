#pragma once

// \rule: a filled box of a given width and height, optionally raised.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::rule {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \rule[shift]{width}{height}
HandlerResult handle_rule(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::rule
