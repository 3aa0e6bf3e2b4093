#include "morva-parser/src/functions/href.hpp"

namespace morva_parser::functions::href {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"href::handle_href"}, "href", 2, 0, types({A::Url, A::Original}), kText | kMath,
           {"\\href"});
    define(map, {"href::handle_url"}, "href", 1, 0, types({A::Url}), kText | kMath, {"\\url"});
}

}  // namespace morva_parser::functions::href
