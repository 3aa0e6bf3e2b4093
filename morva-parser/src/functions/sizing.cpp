// Size switches \tiny .. \Huge, which set the rest of the group in another size.

#include <array>
#include <cstdint>

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::sizing {

using namespace parse_node;

namespace {

// Sizes 1 to 11, smallest first; 6 is the normal size.
constexpr std::array<std::string_view, 11> kSizeCommands = {
    "\\tiny",  "\\sixptsize", "\\scriptsize", "\\footnotesize", "\\small", "\\normalsize",
    "\\large", "\\Large",     "\\LARGE",      "\\huge",         "\\Huge",
};

std::uint8_t size_of(std::string_view name) {
    for (std::size_t i = 0; i < kSizeCommands.size(); ++i) {
        if (kSizeCommands[i] == name) return static_cast<std::uint8_t>(i + 1);
    }
    return 6;
}

// \tiny \sixptsize \scriptsize \footnotesize \small \normalsize \large \Large \LARGE \huge
// \Huge: the rest of the group, infix operators included.
HandlerResult handle_sizing(FunctionContext& context, Args&&, OptArgs&&) {
    parser::Parser& parser = context.parser;
    MORVA_TRY(body, parser.parse_expression(false, node_args::enclosing_break(context)));
    return ParseNode(parser.mode, Sizing{size_of(context.func_name), std::move(body)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Sizing,
                 .names = {"\\tiny", "\\sixptsize", "\\scriptsize", "\\footnotesize", "\\small",
                           "\\normalsize", "\\large", "\\Large", "\\LARGE", "\\huge", "\\Huge"},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_sizing)});
}

}  // namespace morva_parser::functions::sizing
