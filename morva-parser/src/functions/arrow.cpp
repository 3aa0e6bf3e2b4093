#include "morva-parser/src/functions/arrow.hpp"

namespace morva_parser::functions::arrow {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"arrow::handle_arrow"}, "xArrow", 1, 1, kUntyped, kMath,
           {"\\xleftarrow",        "\\xrightarrow",        "\\xLeftarrow",
            "\\xRightarrow",       "\\xleftrightarrow",    "\\xLeftrightarrow",
            "\\xhookleftarrow",    "\\xhookrightarrow",    "\\xmapsto",
            "\\xrightharpoondown", "\\xrightharpoonup",    "\\xleftharpoondown",
            "\\xleftharpoonup",    "\\xrightleftharpoons", "\\xleftrightharpoons",
            "\\xlongequal",        "\\xtwoheadrightarrow", "\\xtwoheadleftarrow",
            "\\xtofrom",           "\\xrightleftarrows",   "\\xrightequilibrium",
            "\\xleftequilibrium"});
}

}  // namespace morva_parser::functions::arrow
