#include "morva-parser/src/functions/overline.hpp"

#include "morva-parser/src/functions/arguments.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::overline {

using namespace parse_node;

HandlerResult handle_overline(FunctionContext& context, Args args, OptArgs) {
    return ParseNode(context.parser.mode, Overline{take_argument(args, 0, context.func_name)});
}

HandlerResult handle_underline(FunctionContext& context, Args args, OptArgs) {
    return ParseNode(context.parser.mode, Underline{take_argument(args, 0, context.func_name)});
}

void register_functions(FunctionMap& map) {
    define(map, {"overline::handle_overline", &handle_overline}, "overline", 1, 0, kUntyped, kMath,
           {"\\overline"});
    define(map, {"overline::handle_underline", &handle_underline}, "underline", 1, 0, kUntyped,
           kText | kMath, {"\\underline"});
}

}  // namespace morva_parser::functions::overline
