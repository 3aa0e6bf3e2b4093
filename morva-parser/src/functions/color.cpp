#include "morva-parser/src/functions/color.hpp"

namespace morva_parser::functions::color {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"color::handle_textcolor"}, "color", 2, 1, types({A::Raw, A::Color, A::Original}),
           kText | kMath, {"\\textcolor"});
    define(map, {"color::handle_color"}, "color", 1, 1, types({A::Raw, A::Color}), kText | kMath,
           {"\\color"});
    define(map, {"color::handle_colorbox"}, "enclose", 2, 0, types({A::Color, A::Text}),
           kText | kMath, {"\\colorbox"});
    define(map, {"color::handle_fcolorbox"}, "enclose", 3, 0, types({A::Color, A::Color, A::Text}),
           kText | kMath, {"\\fcolorbox"});
}

}  // namespace morva_parser::functions::color
