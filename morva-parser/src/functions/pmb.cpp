#include "morva-parser/src/functions/pmb.hpp"

namespace morva_parser::functions::pmb {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"pmb::handle_pmb"}, "pmb", 1, 0, kUntyped, kText | kMath, {"\\pmb"});
}

}  // namespace morva_parser::functions::pmb
