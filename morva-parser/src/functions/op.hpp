#pragma once

// Big operators and operator names: \sum, \int and their kin, the Unicode operator characters,
// \sin, \lim and their kin, and \mathop.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::op {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \sum \prod \bigcup ... and their characters: a symbol with limits
HandlerResult handle_op_symbol_limits(FunctionContext& context, Args args, OptArgs optional_args);
// \int \oint ... and their characters: a symbol with scripts beside it
HandlerResult handle_op_symbol_nolimits(FunctionContext& context, Args args, OptArgs optional_args);
// \lim \max \det ...: a name with limits
HandlerResult handle_op_text_limits(FunctionContext& context, Args args, OptArgs optional_args);
// \sin \log \exp ...: a name with scripts beside it
HandlerResult handle_op_text_nolimits(FunctionContext& context, Args args, OptArgs optional_args);
// \mathop{material}
HandlerResult handle_mathop(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::op
