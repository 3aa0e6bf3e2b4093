#include "morva-parser/src/functions/htmlmathml.hpp"

namespace morva_parser::functions::htmlmathml {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"htmlmathml::handle_htmlmathml"}, "htmlmathml", 2, 0, kUntyped, kText | kMath,
           {"\\html@mathml"});
    define(map, {"htmlmathml::handle_htmlstyle"}, "html", 2, 0, types({A::Raw, A::Original}),
           kText | kMath, {"\\htmlStyle"});
}

}  // namespace morva_parser::functions::htmlmathml
