#pragma once

// \tag: an equation's own label.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::tag {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \tag{label} (drawn in parentheses) and \tag*{label} (drawn as written). The label is read in
// text mode; the node stands at the end of an array row, which takes it as the row's tag.
HandlerResult handle_tag(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::tag
