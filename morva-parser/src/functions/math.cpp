// Math inside text: \( and $ open it, \) and \] close it.

#include <fmt/core.h>

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::math {

using namespace parse_node;

namespace {

// \( .. \) and $ .. $ in text mode: the math between them, in text style.
HandlerResult handle_math_switch(FunctionContext& context, Args&&, OptArgs&&) {
    parser::Parser& parser = context.parser;
    const Mode outer = parser.mode;
    const std::string_view closer = context.func_name == "\\(" ? "\\)" : "$";
    // The scope puts the outer mode back however the body ends; the closer is read while the
    // math mode still holds, as the body's last token.
    auto body = [&]() -> error::Result<NodeList> {
        parser::Parser::ModeScope math_mode(parser, Mode::Math);
        MORVA_TRY(list, parser.parse_expression(false, closer));
        MORVA_TRY_STATUS(parser.expect(closer, true));
        return std::move(list);
    }();
    if (!body) return std::unexpected(std::move(body).error());
    return ParseNode(outer, Styling{StyleStr::Text, std::move(*body)});
}

// \) and \] met in text mode: a closer without its opener.
HandlerResult handle_math_close(FunctionContext& context, Args&&, OptArgs&&) {
    return error::fail(fmt::format("Mismatched {}", context.func_name));
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Styling,
                 .names = {"\\(", "$"},
                 .flags = kText,
                 .handler = MORVA_HANDLER(handle_math_switch)});
    define(map, {.kind = NodeKind::Text,
                 .names = {"\\)", "\\]"},
                 .flags = kText,
                 .handler = MORVA_HANDLER(handle_math_close)});
}

}  // namespace morva_parser::functions::math
