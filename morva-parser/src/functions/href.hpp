#pragma once

// Links: \href and \url. The link target is kept as written; nothing here opens or checks it.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::href {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \href{url}{body}
HandlerResult handle_href(FunctionContext& context, Args args, OptArgs optional_args);
// \url{url}: the address itself as the link's body, in typewriter type.
HandlerResult handle_url(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::href
