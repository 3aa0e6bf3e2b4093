#include "morva-parser/src/functions/styling.hpp"

namespace morva_parser::functions::styling {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"styling::handle_styling"}, "styling", 0, 0, kUntyped, kArgument | kText | kMath,
           {"\\displaystyle", "\\textstyle", "\\scriptstyle", "\\scriptscriptstyle"});
}

}  // namespace morva_parser::functions::styling
