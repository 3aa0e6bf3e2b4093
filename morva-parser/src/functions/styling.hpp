#pragma once

// Style switches \displaystyle, \textstyle, \scriptstyle and \scriptscriptstyle, which set the
// rest of the group in another style.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::styling {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::styling
