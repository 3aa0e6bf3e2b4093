#include "morva-parser/src/functions/enclose.hpp"

namespace morva_parser::functions::enclose {

// The handlers are not written yet. Each row names its handler and stands in with
// `missing_handler`: the commands are read with their arguments, then fail with
// "No function handler for {}".
void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"enclose::handle_fbox"}, "enclose", 1, 0, types({A::Hbox}), kText | kMath,
           {"\\fbox"});
    define(map, {"enclose::handle_cancel"}, "enclose", 1, 0, kUntyped, kMath,
           {"\\cancel", "\\bcancel", "\\xcancel", "\\phase", "\\slashed", "\\centernot"});
    define(map, {"enclose::handle_cancel"}, "enclose", 1, 0, kUntyped, kText | kMath, {"\\sout"});
    define(map, {"enclose::handle_angl"}, "enclose", 1, 0, types({A::Hbox}), kMath, {"\\angl"});
}

}  // namespace morva_parser::functions::enclose
