#pragma once

// Operator names written out: \operatorname@ and \operatornamewithlimits.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::operatorname {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \operatorname@{name} and \operatornamewithlimits{name}, where \operatorname and its star
// form end.
HandlerResult handle_operatorname(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::operatorname
