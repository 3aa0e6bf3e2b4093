// \rule: a filled box of a given width and height, optionally raised.

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::rule {

using namespace parse_node;

namespace {

// \rule[shift]{width}{height}
HandlerResult handle_rule(FunctionContext& context, Args&& args, OptArgs&& optional_args) {
    // The shift stays empty when the optional argument is absent. It also stays empty, with no
    // error, when the argument is given but is not a Size node.
    std::optional<Measurement> shift;
    if (const auto& given = optional_args.front()) {
        if (const auto* size = given->as<Size>()) shift = size->value;
    }
    // Width and height are required sizes. Each failure names which one was wrong, and width is
    // checked first.
    const auto* width = args[0].as<Size>();
    if (!width) return std::unexpected(ParseError::msg("Expected size for \\rule width"));
    const auto* height = args[1].as<Size>();
    if (!height) return std::unexpected(ParseError::msg("Expected size for \\rule height"));
    return ParseNode(context.parser.mode, Rule{std::move(shift), width->value, height->value});
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    // There are three types for two arguments because the optional shift comes first, followed by
    // width and then height.
    define(map, {.kind = NodeKind::Rule,
                 .names = {"\\rule"},
                 .args = 2,
                 .optional_args = 1,
                 .types = {A::Size, A::Size, A::Size},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_rule)});
}

}  // namespace morva_parser::functions::rule
