// Style switches \displaystyle, \textstyle, \scriptstyle and \scriptscriptstyle, which set the
// rest of the group in another style.

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::styling {

using namespace parse_node;

namespace {

StyleStr style_of(std::string_view name) {
    if (name == "\\displaystyle") return StyleStr::Display;
    if (name == "\\scriptstyle") return StyleStr::Script;
    if (name == "\\scriptscriptstyle") return StyleStr::Scriptscript;
    return StyleStr::Text;
}

// \displaystyle \textstyle \scriptstyle \scriptscriptstyle: the rest of the group, up to an
// infix operator, which makes {\displaystyle a \over b} style the numerator only.
HandlerResult handle_styling(FunctionContext& context, Args&&, OptArgs&&) {
    parser::Parser& parser = context.parser;
    MORVA_TRY(body, parser.parse_expression(true, node_args::enclosing_break(context)));
    return ParseNode(parser.mode, Styling{style_of(context.func_name), std::move(body)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Styling,
                 .names = {"\\displaystyle", "\\textstyle", "\\scriptstyle", "\\scriptscriptstyle"},
                 .flags = kArgument | kText | kMath,
                 .handler = MORVA_HANDLER(handle_styling)});
}

}  // namespace morva_parser::functions::styling
