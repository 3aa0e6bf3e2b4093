#include "morva-parser/src/functions/cr.hpp"

namespace morva_parser::functions::cr {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"cr::handle_cr"}, "cr", 0, 0, kUntyped, kMath, {"\\\\", "\\newline"});
}

}  // namespace morva_parser::functions::cr
