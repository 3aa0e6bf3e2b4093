#include "morva-parser/src/functions/math.hpp"

namespace morva_parser::functions::math {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"math::handle_math_switch"}, "styling", 0, 0, kUntyped, kText, {"\\(", "$"});
    define(map, {"math::handle_math_close"}, "text", 0, 0, kUntyped, kText, {"\\)", "\\]"});
}

}  // namespace morva_parser::functions::math
