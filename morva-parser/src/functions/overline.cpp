#include "morva-parser/src/functions/overline.hpp"

namespace morva_parser::functions::overline {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"overline::handle_overline"}, "overline", 1, 0, kUntyped, kMath, {"\\overline"});
    define(map, {"overline::handle_underline"}, "underline", 1, 0, kUntyped, kText | kMath,
           {"\\underline"});
}

}  // namespace morva_parser::functions::overline
