// \mathchoice: four bodies, one for each style.

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::mathchoice {

using namespace parse_node;
using node_args::take_list;

namespace {

// \mathchoice{display}{text}{script}{scriptscript}
HandlerResult handle_mathchoice(FunctionContext& context, Args&& args, OptArgs&&) {
    // take_list turns the four groups into lists in the order display, text, script, scriptscript.
    // A missing argument becomes an empty list.
    return ParseNode(context.parser.mode, MathChoice{take_list(args, 0), take_list(args, 1),
                                                     take_list(args, 2), take_list(args, 3)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    // The row declares four arguments and is flagged for math mode only, so the parser passes all
    // four groups to the handler.
    define(map, {.kind = NodeKind::MathChoice,
                 .names = {"\\mathchoice"},
                 .args = 4,
                 .flags = kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_mathchoice)});
}

}  // namespace morva_parser::functions::mathchoice
