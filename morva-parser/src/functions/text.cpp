// Text inside formulas: \text and its font forms \textrm, \textbf, \textit ...

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::text {

using namespace parse_node;

namespace {

// \text{..} and its font forms: the text with the command that asked for it. What each command
// name means for the font is the layout's business; the node keeps the name.
HandlerResult handle_text(FunctionContext& context, Args&& args, OptArgs&&) {
    return ParseNode(context.parser.mode,
                     Text{node_args::take_list(args, 0), std::string(context.func_name)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {.kind = NodeKind::Text,
                 .names = {"\\text", "\\textrm", "\\textsf", "\\texttt", "\\textnormal", "\\textbf",
                           "\\textit", "\\textmd", "\\textup", "\\textsl", "\\textsc"},
                 .args = 1,
                 .types = {A::Text},
                 .flags = kArgument | kText | kMath,
                 .handler = MORVA_HANDLER(handle_text)});
}

}  // namespace morva_parser::functions::text
