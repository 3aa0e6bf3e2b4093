#include "morva-parser/src/functions/kern.hpp"

namespace morva_parser::functions::kern {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"kern::handle_kern"}, "kern", 1, 0, types({A::Size}), kArgument | kText | kMath,
           {"\\kern", "\\mkern", "\\hskip", "\\mskip"});
}

}  // namespace morva_parser::functions::kern
