// \fCenter, the centring mark of the sequents in proof trees.

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::bussproofs {

namespace {

// The implication sign that sequents are centred on: a relation atom \Rightarrow.
HandlerResult handle_fcenter(FunctionContext& context, Args&&, OptArgs&&) {
    return ParseNode(context.parser.mode,
                     parse_node::Atom{parse_node::AtomFamily::Rel, "\\Rightarrow"});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Internal,
                 .names = {"\\fCenter"},
                 .flags = kArgument | kText | kMath,
                 .handler = MORVA_HANDLER(handle_fcenter)});
}

}  // namespace morva_parser::functions::bussproofs
