#include "morva-parser/src/functions/text.hpp"

namespace morva_parser::functions::text {

// The handler is not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"text::handle_text"}, "text", 1, 0, types({A::Text}), kArgument | kText | kMath,
           {"\\text", "\\textrm", "\\textsf", "\\texttt", "\\textnormal", "\\textbf", "\\textit",
            "\\textmd", "\\textup", "\\textsl", "\\textsc"});
}

}  // namespace morva_parser::functions::text
