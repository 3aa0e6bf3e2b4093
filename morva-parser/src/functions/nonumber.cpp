#include "morva-parser/src/functions/nonumber.hpp"

#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::nonumber {

HandlerResult handle_nonumber(FunctionContext& context, Args, OptArgs) {
    return ParseNode(context.parser.mode, parse_node::NoNumber{});
}

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::NoNumber,
                 .names = {"\\nonumber", "\\notag"},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_nonumber)});
}

}  // namespace morva_parser::functions::nonumber
