// \overline and \underline.

#include "morva-parser/src/functions/arguments.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::overline {

using namespace parse_node;

namespace {

// \overline{x}
HandlerResult handle_overline(FunctionContext& context, Args&& args, OptArgs&&) {
    // Moves the first parsed argument out of the caller's vector into the node. The vector stays
    // the caller's, to be reused for the next command.
    return ParseNode(context.parser.mode, Overline{take_argument(args, 0, context.func_name)});
}

// \underline{x}
HandlerResult handle_underline(FunctionContext& context, Args&& args, OptArgs&&) {
    return ParseNode(context.parser.mode, Underline{take_argument(args, 0, context.func_name)});
}

}  // namespace

// Each row registers a single name with one argument and no declared argument types.
void register_functions(FunctionMap& map) {
    // Carries kMath only, so \overline is accepted only in math.
    define(map, {.kind = NodeKind::Overline,
                 .names = {"\\overline"},
                 .args = 1,
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_overline)});
    define(map, {.kind = NodeKind::Underline,
                 .names = {"\\underline"},
                 .args = 1,
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_underline)});
}

}  // namespace morva_parser::functions::overline
