#pragma once

// Phantoms: \phantom, \vphantom and \smash.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::phantom {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \phantom{body}: the body's room, nothing drawn.
HandlerResult handle_phantom(FunctionContext& context, Args args, OptArgs optional_args);
// \vphantom{body}: the body's height and depth, no width.
HandlerResult handle_vphantom(FunctionContext& context, Args args, OptArgs optional_args);
// \smash[tb]{body}: the body drawn without its height, its depth or both.
HandlerResult handle_smash(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::phantom
