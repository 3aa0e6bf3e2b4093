#include "morva-parser/src/functions/tag.hpp"

namespace morva_parser::functions::tag {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"tag::handle_tag"}, "tag", 0, 0, kUntyped, kArgument | kMath | kPrimitive,
           {"\\tag"});
}

}  // namespace morva_parser::functions::tag
