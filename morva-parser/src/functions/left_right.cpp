#include "morva-parser/src/functions/left_right.hpp"

namespace morva_parser::functions::left_right {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"left_right::handle_left"}, "leftright", 1, 0, kUntyped, kMath | kPrimitive,
           {"\\left"});
    define(map, {"left_right::handle_right"}, "leftright-right", 1, 0, kUntyped, kMath | kPrimitive,
           {"\\right"});
    define(map, {"left_right::handle_middle"}, "middle", 1, 0, kUntyped, kMath | kPrimitive,
           {"\\middle"});
}

}  // namespace morva_parser::functions::left_right
