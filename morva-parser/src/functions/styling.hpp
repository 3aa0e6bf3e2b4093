#pragma once

// Style switches \displaystyle, \textstyle, \scriptstyle and \scriptscriptstyle, which set the
// rest of the group in another style.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::styling {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \displaystyle \textstyle \scriptstyle \scriptscriptstyle: the rest of the group, up to an
// infix operator.
HandlerResult handle_styling(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::styling
