#pragma once

// \vcenter: content centred on the math axis.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::vcenter {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \vcenter{body}
HandlerResult handle_vcenter(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::vcenter
