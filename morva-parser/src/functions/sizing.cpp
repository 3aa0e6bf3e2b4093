#include "morva-parser/src/functions/sizing.hpp"

namespace morva_parser::functions::sizing {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"sizing::handle_sizing"}, "sizing", 0, 0, kUntyped, kText | kMath,
           {"\\tiny", "\\sixptsize", "\\scriptsize", "\\footnotesize", "\\small", "\\normalsize",
            "\\large", "\\Large", "\\LARGE", "\\huge", "\\Huge"});
}

}  // namespace morva_parser::functions::sizing
