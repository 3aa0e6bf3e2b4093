#include "morva-parser/src/functions/bussproofs.hpp"

#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::bussproofs {

HandlerResult handle_fcenter(FunctionContext& context, Args, OptArgs) {
    return ParseNode(context.parser.mode,
                     parse_node::Atom{parse_node::AtomFamily::Rel, "\\Rightarrow"});
}

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Internal,
                 .names = {"\\fCenter"},
                 .flags = kArgument | kText | kMath,
                 .handler = MORVA_HANDLER(handle_fcenter)});
}

}  // namespace morva_parser::functions::bussproofs
