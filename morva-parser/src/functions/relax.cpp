#include "morva-parser/src/functions/relax.hpp"

namespace morva_parser::functions::relax {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"relax::handle_relax"}, "internal", 0, 0, kUntyped, kArgument | kText | kMath,
           {"\\relax"});
}

}  // namespace morva_parser::functions::relax
