#include "morva-parser/src/functions/rule.hpp"

namespace morva_parser::functions::rule {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"rule::handle_rule"}, "rule", 2, 1, types({A::Size, A::Size, A::Size}),
           kText | kMath, {"\\rule"});
}

}  // namespace morva_parser::functions::rule
