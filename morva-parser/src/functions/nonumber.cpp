// \nonumber and \notag: a row without an equation number.

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::nonumber {

namespace {

// A marker that the array row it ends takes off again, leaving the row unnumbered.
HandlerResult handle_nonumber(FunctionContext& context, Args&&, OptArgs&&) {
    return ParseNode(context.parser.mode, parse_node::NoNumber{});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::NoNumber,
                 .names = {"\\nonumber", "\\notag"},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_nonumber)});
}

}  // namespace morva_parser::functions::nonumber
