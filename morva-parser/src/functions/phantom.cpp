#include "morva-parser/src/functions/phantom.hpp"

namespace morva_parser::functions::phantom {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"phantom::handle_phantom"}, "phantom", 1, 0, kUntyped, kArgument | kText | kMath,
           {"\\phantom"});
    define(map, {"phantom::handle_vphantom"}, "vphantom", 1, 0, kUntyped, kArgument | kText | kMath,
           {"\\vphantom"});
    define(map, {"phantom::handle_smash"}, "smash", 1, 1, kUntyped, kArgument | kText | kMath,
           {"\\smash"});
}

}  // namespace morva_parser::functions::phantom
