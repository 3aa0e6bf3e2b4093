#include "morva-parser/src/functions/spacing.hpp"

namespace morva_parser::functions::spacing {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"spacing::handle_spacing"}, "spacing", 0, 0, kUntyped, kArgument | kText | kMath,
           {"\\quad", "\\qquad", "\\enspace", "\\thinspace", "\\medspace", "\\thickspace",
            "\\negthinspace", "\\negmedspace", "\\negthickspace", "\\nobreakspace"});
    define(map, {"spacing::handle_hspace"}, "kern", 1, 0, types({A::Size}), kText | kMath,
           {"\\hspace"});
    define(map, {"spacing::handle_spacing"}, "spacing", 0, 0, kUntyped, kText | kMath, {"\\hfill"});
}

}  // namespace morva_parser::functions::spacing
