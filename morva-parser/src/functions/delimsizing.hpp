#pragma once

// Fixed-size delimiters: \big, \Big, \bigg, \Bigg and their l, r and m forms.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::delimsizing {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \bigl .. \Biggm, \big .. \Bigg: the delimiter with the size and class the name implies.
HandlerResult handle_delimsizing(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::delimsizing
