#include "morva-parser/src/functions/mclass.hpp"

namespace morva_parser::functions::mclass {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"mclass::handle_mclass"}, "mclass", 1, 0, kUntyped, kMath | kPrimitive,
           {"\\mathord", "\\mathbin", "\\mathrel", "\\mathopen", "\\mathclose", "\\mathpunct",
            "\\mathinner"});
    define(map, {"mclass::handle_stackrel"}, "mclass", 2, 0, kUntyped, kMath,
           {"\\stackrel", "\\overset", "\\underset"});
    define(map, {"mclass::handle_binrel"}, "mclass", 2, 0, kUntyped, kMath, {"\\@binrel"});
}

}  // namespace morva_parser::functions::mclass
