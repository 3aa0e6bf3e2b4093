#include "morva-parser/src/functions/mathchoice.hpp"

namespace morva_parser::functions::mathchoice {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"mathchoice::handle_mathchoice"}, "mathchoice", 4, 0, kUntyped, kMath | kPrimitive,
           {"\\mathchoice"});
}

}  // namespace morva_parser::functions::mathchoice
