#pragma once

// \fCenter, the centring mark of the sequents in proof trees.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::bussproofs {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// The implication sign that sequents are centred on: a relation atom \Rightarrow.
HandlerResult handle_fcenter(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::bussproofs
