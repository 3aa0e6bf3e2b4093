// \html@mathml, which keeps its HTML body, and \htmlStyle.

#include "morva-parser/src/functions/argument_shapes.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::htmlmathml {

using namespace parse_node;

namespace {

// \html@mathml{html}{mathml}: two renderings of the same material.
HandlerResult handle_htmlmathml(FunctionContext& context, Args&& args, OptArgs&&) {
    // Each argument becomes a list through as_list: a braced group gives its body and a lone node
    // a list of one. The first list is the HTML rendering and the second the MathML one.
    return ParseNode(context.parser.mode, HtmlMathMl{argument_shapes::as_list(std::move(args[0])),
                                                     argument_shapes::as_list(std::move(args[1]))});
}

// \htmlStyle{style}{body}: the style text kept whole as the "style" attribute.
HandlerResult handle_htmlstyle(FunctionContext& context, Args&& args, OptArgs&&) {
    // The row types the first argument as Raw. Any other node kind fails with a ParseError rather
    // than producing an empty attribute.
    auto* style = args[0].as<Raw>();
    if (!style) return std::unexpected(ParseError::msg("Expected raw style for \\htmlStyle"));
    Html html;
    // The whole style string is moved into the attribute map under the key "style" without being
    // split or checked.
    html.attributes.emplace("style", std::move(style->string));
    html.body = argument_shapes::as_list(std::move(args[1]));
    return ParseNode(context.parser.mode, std::move(html));
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {.kind = NodeKind::HtmlMathMl,
                 .names = {"\\html@mathml"},
                 .args = 2,
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_htmlmathml)});
    // Only the style argument is Raw; the body is typed Original and is parsed as ordinary
    // material.
    define(map, {.kind = NodeKind::Html,
                 .names = {"\\htmlStyle"},
                 .args = 2,
                 .types = {A::Raw, A::Original},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_htmlstyle)});
}

}  // namespace morva_parser::functions::htmlmathml
