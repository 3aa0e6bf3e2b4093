#include "morva-parser/src/functions/vcenter.hpp"

namespace morva_parser::functions::vcenter {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"vcenter::handle_vcenter"}, "vcenter", 1, 0, types({A::Original}), kMath,
           {"\\vcenter"});
}

}  // namespace morva_parser::functions::vcenter
