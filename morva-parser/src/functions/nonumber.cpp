#include "morva-parser/src/functions/nonumber.hpp"

namespace morva_parser::functions::nonumber {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"nonumber::handle_nonumber"}, "nonumber", 0, 0, kUntyped, kMath,
           {"\\nonumber", "\\notag"});
}

}  // namespace morva_parser::functions::nonumber
