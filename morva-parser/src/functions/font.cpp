#include "morva-parser/src/functions/font.hpp"

namespace morva_parser::functions::font {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(
        map, {"font::handle_font"}, "font", 1, 0, kUntyped, kArgument | kMath,
        {"\\mathrm", "\\mathit", "\\mathbf", "\\mathnormal", "\\mathsfit", "\\mathbb", "\\mathcal",
         "\\mathfrak", "\\mathscr", "\\mathsf", "\\mathtt", "\\Bbb", "\\bold", "\\frak"});
    define(map, {"font::handle_boldsymbol"}, "mclass", 1, 0, kUntyped, kMath,
           {"\\boldsymbol", "\\bm"});
    define(map, {"font::handle_emph"}, "text", 1, 0, types({A::Text}), kText | kMath, {"\\emph"});
    define(map, {"font::handle_old_font"}, "font", 0, 0, kUntyped, kText | kMath,
           {"\\rm", "\\sf", "\\tt", "\\bf", "\\it", "\\cal"});
}

}  // namespace morva_parser::functions::font
