// \relax, which does nothing.

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::relax {

using namespace parse_node;

namespace {

// \relax: a node that the expression drops.
HandlerResult handle_relax(FunctionContext& context, Args&&, OptArgs&&) {
    return ParseNode(context.parser.mode, Internal{});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Internal,
                 .names = {"\\relax"},
                 .flags = kArgument | kText | kMath,
                 .handler = MORVA_HANDLER(handle_relax)});
}

}  // namespace morva_parser::functions::relax
