#pragma once

// \html@mathml, which keeps its HTML body, and \htmlStyle.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::htmlmathml {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \html@mathml{html}{mathml}: two renderings of the same material.
HandlerResult handle_htmlmathml(FunctionContext& context, Args args, OptArgs optional_args);
// \htmlStyle{style}{body}: the style text kept whole as the "style" attribute.
HandlerResult handle_htmlstyle(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::htmlmathml
