#include "morva-parser/src/functions/mathchoice.hpp"

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::mathchoice {

using namespace parse_node;
using node_args::as_list;
using node_args::take;

HandlerResult handle_mathchoice(FunctionContext& context, Args args, OptArgs) {
    return ParseNode(context.parser.mode,
                     MathChoice{as_list(take(args, 0)), as_list(take(args, 1)),
                                as_list(take(args, 2)), as_list(take(args, 3))});
}

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::MathChoice,
                 .names = {"\\mathchoice"},
                 .args = 4,
                 .flags = kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_mathchoice)});
}

}  // namespace morva_parser::functions::mathchoice
