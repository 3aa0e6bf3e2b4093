#include "morva-parser/src/functions/sqrt.hpp"

namespace morva_parser::functions::sqrt {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"sqrt::handle_sqrt"}, "sqrt", 1, 1, kUntyped, kMath, {"\\sqrt"});
}

}  // namespace morva_parser::functions::sqrt
