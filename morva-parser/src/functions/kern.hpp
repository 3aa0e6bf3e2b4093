#pragma once

// Kerns: \kern, \mkern, \hskip and \mskip.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::kern {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \kern \mkern \hskip \mskip {size}: the length as written, whatever its unit.
HandlerResult handle_kern(FunctionContext& context, Args&& args, OptArgs&& optional_args);

}  // namespace morva_parser::functions::kern
