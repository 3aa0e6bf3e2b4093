#include "morva-parser/src/functions/bussproofs.hpp"

namespace morva_parser::functions::bussproofs {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"bussproofs::handle_fcenter"}, "internal", 0, 0, kUntyped,
           kArgument | kText | kMath, {"\\fCenter"});
}

}  // namespace morva_parser::functions::bussproofs
