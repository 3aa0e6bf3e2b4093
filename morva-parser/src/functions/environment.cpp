#include "morva-parser/src/functions/environment.hpp"

namespace morva_parser::functions::environment {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"environment::handle_begin_end"}, "environment", 1, 0, types({A::Text}),
           kArgument | kText | kMath, {"\\begin", "\\end"});
    define(map, {"environment::handle_hline"}, "text", 0, 0, kUntyped, kText | kMath,
           {"\\hline", "\\hdashline"});
}

}  // namespace morva_parser::functions::environment
