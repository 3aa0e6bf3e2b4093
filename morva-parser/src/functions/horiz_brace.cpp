#include "morva-parser/src/functions/horiz_brace.hpp"

namespace morva_parser::functions::horiz_brace {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"horiz_brace::handle_horiz_brace"}, "horizBrace", 1, 0, kUntyped, kMath,
           {"\\overbrace", "\\underbrace", "\\overbracket", "\\underbracket"});
}

}  // namespace morva_parser::functions::horiz_brace
