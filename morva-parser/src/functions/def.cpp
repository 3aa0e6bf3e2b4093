#include "morva-parser/src/functions/def.hpp"

namespace morva_parser::functions::def {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"def::handle_prefix"}, "internal", 0, 0, kUntyped, kText | kMath,
           {"\\global", "\\long", "\\\\globallong"});
    define(map, {"def::handle_def"}, "internal", 0, 0, kUntyped, kText | kMath | kPrimitive,
           {"\\def", "\\gdef", "\\edef", "\\xdef"});
    define(map, {"def::handle_let"}, "internal", 0, 0, kUntyped, kText | kMath | kPrimitive,
           {"\\let", "\\\\globallet"});
    define(map, {"def::handle_futurelet"}, "internal", 0, 0, kUntyped, kText | kMath | kPrimitive,
           {"\\futurelet", "\\\\globalfuture"});
}

}  // namespace morva_parser::functions::def
