#include "morva-parser/src/functions/htmlmathml.hpp"

#include "morva-parser/src/functions/argument_shapes.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::htmlmathml {

using namespace parse_node;

HandlerResult handle_htmlmathml(FunctionContext& context, Args args, OptArgs) {
    return ParseNode(context.parser.mode, HtmlMathMl{argument_shapes::as_list(std::move(args[0])),
                                                     argument_shapes::as_list(std::move(args[1]))});
}

HandlerResult handle_htmlstyle(FunctionContext& context, Args args, OptArgs) {
    auto* style = args[0].as<Raw>();
    if (!style) return std::unexpected(ParseError::msg("Expected raw style for \\htmlStyle"));
    Html html;
    html.attributes.emplace("style", std::move(style->string));
    html.body = argument_shapes::as_list(std::move(args[1]));
    return ParseNode(context.parser.mode, std::move(html));
}

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"htmlmathml::handle_htmlmathml", &handle_htmlmathml}, "htmlmathml", 2, 0, kUntyped,
           kText | kMath, {"\\html@mathml"});
    define(map, {"htmlmathml::handle_htmlstyle", &handle_htmlstyle}, "html", 2, 0,
           types({A::Raw, A::Original}), kText | kMath, {"\\htmlStyle"});
}

}  // namespace morva_parser::functions::htmlmathml
