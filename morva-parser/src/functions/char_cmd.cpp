#include "morva-parser/src/functions/char_cmd.hpp"

namespace morva_parser::functions::char_cmd {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"char_cmd::handle_at_char"}, "textord", 1, 0, kUntyped, kText | kMath,
           {"\\@char"});
}

}  // namespace morva_parser::functions::char_cmd
