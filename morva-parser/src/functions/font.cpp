// Font commands: \mathrm, \mathbf, \mathbb and their kin, \boldsymbol, \emph, and the old
// switches \rm, \bf, \it ... that set the rest of the group in a font.

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::font {

using namespace parse_node;

namespace {

// The command a short alias stands for.
std::string_view canonical_font_command(std::string_view name) {
    if (name == "\\Bbb") return "\\mathbb";
    if (name == "\\bold") return "\\mathbf";
    if (name == "\\frak") return "\\mathfrak";
    return name;
}

std::string_view without_backslash(std::string_view name) {
    if (name.starts_with('\\')) name.remove_prefix(1);
    return name;
}

// \mathrm \mathit \mathbf \mathnormal \mathsfit \mathbb \mathcal \mathfrak \mathscr \mathsf
// \mathtt and the aliases \Bbb \bold \frak
HandlerResult handle_font(FunctionContext& context, Args&& args, OptArgs&&) {
    // The name goes straight into the node's text, without a std::string in between.
    return ParseNode(context.parser.mode,
                     Font{without_backslash(canonical_font_command(context.func_name)),
                          node_args::take_one_node(args, 0)});
}

// \boldsymbol \bm: always an ordinary atom
HandlerResult handle_boldsymbol(FunctionContext& context, Args&& args, OptArgs&&) {
    const Mode mode = context.parser.mode;
    NodeList body;
    body.emplace_back(mode, Font{"boldsymbol", node_args::take(args, 0)});
    return ParseNode(mode, MClass{"mord", std::move(body), false});
}

// \rm \sf \tt \bf \it \cal: the rest of the group, up to an infix operator
HandlerResult handle_old_font(FunctionContext& context, Args&&, OptArgs&&) {
    // \rm -> mathrm, \cal -> mathcal
    std::string font = "math" + std::string(without_backslash(context.func_name));
    parser::Parser& parser = context.parser;
    MORVA_TRY(body, parser.parse_expression(true, node_args::enclosing_break(context)));
    const Mode mode = parser.mode;
    return ParseNode(
        mode, Font{std::move(font), ParseNode(mode, OrdGroup{std::move(body), std::nullopt})});
}

// \emph{text}
HandlerResult handle_emph(FunctionContext& context, Args&& args, OptArgs&&) {
    return ParseNode(context.parser.mode,
                     Text{node_args::take_list(args, 0), std::string(context.func_name)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {.kind = NodeKind::Font,
                 .names = {"\\mathrm", "\\mathit", "\\mathbf", "\\mathnormal", "\\mathsfit",
                           "\\mathbb", "\\mathcal", "\\mathfrak", "\\mathscr", "\\mathsf",
                           "\\mathtt", "\\Bbb", "\\bold", "\\frak"},
                 .args = 1,
                 .flags = kArgument | kMath,
                 .handler = MORVA_HANDLER(handle_font)});
    define(map, {.kind = NodeKind::MClass,
                 .names = {"\\boldsymbol", "\\bm"},
                 .args = 1,
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_boldsymbol)});
    define(map, {.kind = NodeKind::Text,
                 .names = {"\\emph"},
                 .args = 1,
                 .types = {A::Text},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_emph)});
    define(map, {.kind = NodeKind::Font,
                 .names = {"\\rm", "\\sf", "\\tt", "\\bf", "\\it", "\\cal"},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_old_font)});
}

}  // namespace morva_parser::functions::font
