#pragma once

// Atom classes: \mathord, \mathbin ... \mathinner, \stackrel, \overset, \underset and the
// internal \@binrel.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::mclass {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \mathord \mathbin \mathrel \mathopen \mathclose \mathpunct \mathinner
HandlerResult handle_mclass(FunctionContext& context, Args args, OptArgs optional_args);
// \stackrel{over}{base} \overset{over}{base} \underset{under}{base}
HandlerResult handle_stackrel(FunctionContext& context, Args args, OptArgs optional_args);
// \@binrel{class from}{material}
HandlerResult handle_binrel(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::mclass
