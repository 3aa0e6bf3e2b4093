#include "morva-parser/src/functions/raisebox.hpp"

#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::raisebox {

using namespace parse_node;

HandlerResult handle_raisebox(FunctionContext& context, Args args, OptArgs) {
    const auto* size = args[0].as<Size>();
    if (!size) return std::unexpected(ParseError::msg("Expected size for \\raisebox"));
    return ParseNode(context.parser.mode, RaiseBox{size->value, std::move(args[1])});
}

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"raisebox::handle_raisebox", &handle_raisebox}, "raisebox", 2, 0,
           types({A::Size, A::Hbox}), kText | kMath, {"\\raisebox"});
}

}  // namespace morva_parser::functions::raisebox
