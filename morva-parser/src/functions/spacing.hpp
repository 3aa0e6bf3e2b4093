#pragma once

// Fixed spaces (\quad, \qquad, \enspace, \thinspace ... \nobreakspace, \hfill) and \hspace.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::spacing {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \quad \qquad \enspace \thinspace \medspace \thickspace \negthinspace \negmedspace
// \negthickspace \nobreakspace \hfill: a space named by the command, measured by the layout.
HandlerResult handle_spacing(FunctionContext& context, Args args, OptArgs optional_args);
// \hspace{size}
HandlerResult handle_hspace(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::spacing
