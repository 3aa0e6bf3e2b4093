#pragma once

// Macro definitions: \def, \gdef, \edef, \xdef, \let, \futurelet and the prefixes \global and
// \long. The handlers read the raw tokens after the command from the expander's stack, without
// expanding them, and store the definition in the parse's macro namespace; each returns an
// `internal` node.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::def {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \def \gdef \edef \xdef: name, parameter text, replacement text in braces.
HandlerResult handle_def(FunctionContext& context, Args&& args, OptArgs&& optional_args);
// \let \\globallet: name, an optional "=" with one optional space, the meaning token.
HandlerResult handle_let(FunctionContext& context, Args&& args, OptArgs&& optional_args);
// \futurelet \\globalfuture: name, then two tokens that are read again afterwards.
HandlerResult handle_futurelet(FunctionContext& context, Args&& args, OptArgs&& optional_args);
// \global \long \\globallong: further prefixes, then one definition command.
HandlerResult handle_prefix(FunctionContext& context, Args&& args, OptArgs&& optional_args);

}  // namespace morva_parser::functions::def
