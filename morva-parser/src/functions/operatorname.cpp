#include "morva-parser/src/functions/operatorname.hpp"

namespace morva_parser::functions::operatorname {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"operatorname::handle_operatorname"}, "operatorname", 1, 0, kUntyped, kMath,
           {"\\operatorname@", "\\operatornamewithlimits"});
}

}  // namespace morva_parser::functions::operatorname
