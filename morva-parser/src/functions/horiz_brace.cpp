// Braces and brackets over or under a base: \overbrace, \underbrace, \overbracket and
// \underbracket.

#include "morva-parser/src/functions/arguments.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::horiz_brace {

using namespace parse_node;

namespace {

// \overbrace{x} \underbrace{x} \overbracket{x} \underbracket{x}
HandlerResult handle_horiz_brace(FunctionContext& context, Args&& args, OptArgs&&) {
    ParseNode base = take_argument(args, 0, context.func_name);
    const bool over = context.func_name.starts_with("\\over");
    return ParseNode(context.parser.mode,
                     HorizBrace{std::string(context.func_name), over, std::move(base)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::HorizBrace,
                 .names = {"\\overbrace", "\\underbrace", "\\overbracket", "\\underbracket"},
                 .args = 1,
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_horiz_brace)});
}

}  // namespace morva_parser::functions::horiz_brace
