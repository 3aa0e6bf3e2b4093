#include "morva-parser/src/functions/nonumber.hpp"

#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::nonumber {

HandlerResult handle_nonumber(FunctionContext& context, Args, OptArgs) {
    return ParseNode(context.parser.mode, parse_node::NoNumber{});
}

void register_functions(FunctionMap& map) {
    define(map, {"nonumber::handle_nonumber", &handle_nonumber}, "nonumber", 0, 0, kUntyped, kMath,
           {"\\nonumber", "\\notag"});
}

}  // namespace morva_parser::functions::nonumber
