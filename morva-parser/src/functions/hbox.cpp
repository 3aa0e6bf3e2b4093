#include "morva-parser/src/functions/hbox.hpp"

namespace morva_parser::functions::hbox {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"hbox::handle_hbox"}, "hbox", 1, 0, types({A::Text}), kText | kMath | kPrimitive,
           {"\\hbox"});
}

}  // namespace morva_parser::functions::hbox
