// \raisebox: content raised by a length.

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::raisebox {

using namespace parse_node;

namespace {

// \raisebox{size}{body}; a positive size raises.
HandlerResult handle_raisebox(FunctionContext& context, Args&& args, OptArgs&&) {
    // The first argument is declared ArgType::Size. A node of any other kind fails the command
    // with an error instead of building a box.
    const auto* size = args[0].as<Size>();
    if (!size) return std::unexpected(ParseError::msg("Expected size for \\raisebox"));
    // Copies the measurement out of the Size node and moves the body, which was read as an Hbox
    // group in text mode.
    return ParseNode(context.parser.mode, RaiseBox{size->value, std::move(args[1])});
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    // The types list runs in reading order: the size first, then the box. There is no optional
    // argument.
    define(map, {.kind = NodeKind::RaiseBox,
                 .names = {"\\raisebox"},
                 .args = 2,
                 .types = {A::Size, A::Hbox},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_raisebox)});
}

}  // namespace morva_parser::functions::raisebox
