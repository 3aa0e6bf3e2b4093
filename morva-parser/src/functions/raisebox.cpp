#include "morva-parser/src/functions/raisebox.hpp"

namespace morva_parser::functions::raisebox {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"raisebox::handle_raisebox"}, "raisebox", 2, 0, types({A::Size, A::Hbox}),
           kText | kMath, {"\\raisebox"});
}

}  // namespace morva_parser::functions::raisebox
