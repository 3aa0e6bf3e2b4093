// \hbox: a box of text.

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::hbox {

using namespace parse_node;

namespace {

// \hbox{text}
HandlerResult handle_hbox(FunctionContext& context, Args&& args, OptArgs&&) {
    // take_list moves out an ordgroup's body, or wraps any other node in a list of one, so that
    // the box always holds a list.
    return ParseNode(context.parser.mode, HBox{node_args::take_list(args, 0)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    // The single argument is typed Text, and the flags admit \hbox in both text and math mode.
    define(map, {.kind = NodeKind::HBox,
                 .names = {"\\hbox"},
                 .args = 1,
                 .types = {A::Text},
                 .flags = kText | kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_hbox)});
}

}  // namespace morva_parser::functions::hbox
