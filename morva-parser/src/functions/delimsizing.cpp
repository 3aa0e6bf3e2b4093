#include "morva-parser/src/functions/delimsizing.hpp"

namespace morva_parser::functions::delimsizing {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"delimsizing::handle_delimsizing"}, "delimsizing", 1, 0, types({A::Primitive}),
           kMath,
           {"\\bigl", "\\Bigl", "\\biggl", "\\Biggl", "\\bigr", "\\Bigr", "\\biggr", "\\Biggr",
            "\\bigm", "\\Bigm", "\\biggm", "\\Biggm", "\\big", "\\Big", "\\bigg", "\\Bigg"});
}

}  // namespace morva_parser::functions::delimsizing
