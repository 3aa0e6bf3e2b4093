#include "morva-parser/src/functions/lap.hpp"

namespace morva_parser::functions::lap {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    define(map, {"lap::handle_lap"}, "lap", 1, 0, kUntyped, kText | kMath,
           {"\\mathllap", "\\mathrlap", "\\mathclap"});
}

}  // namespace morva_parser::functions::lap
