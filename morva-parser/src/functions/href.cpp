// Links: \href and \url. The link target is kept as written; nothing here opens or checks it.

#include "morva-parser/src/functions/argument_shapes.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::functions::href {

using namespace parse_node;

namespace {

ParseError expected_url() {
    return ParseError::msg("Expected URL");
}

// One text-mode character per character of the address, each as written: "~" stays a tilde
// and "%" a percent sign rather than becoming a space or a comment.
NodeList address_characters(std::string_view url) {
    NodeList characters;
    for (std::size_t pos = 0; pos < url.size();) {
        const std::size_t len = morva_types::utf8::decode(url, pos).len;
        characters.push_back(ParseNode(Mode::Text, TextOrd{url.substr(pos, len)}));
        pos += len;
    }
    return characters;
}

// \href{url}{body}
HandlerResult handle_href(FunctionContext& context, Args&& args, OptArgs&&) {
    auto* url = args[0].as<Url>();
    if (!url) return std::unexpected(expected_url());
    return ParseNode(context.parser.mode,
                     Href{std::move(url->url), argument_shapes::as_list(std::move(args[1]))});
}

// \url{url}: the address itself as the link's body, in typewriter type.
HandlerResult handle_url(FunctionContext& context, Args&& args, OptArgs&&) {
    auto* url = args.front().as<Url>();
    if (!url) return std::unexpected(expected_url());
    NodeList body;
    body.push_back(ParseNode(context.parser.mode,
                             Text{address_characters(url->url), std::string("\\texttt")}));
    return ParseNode(context.parser.mode, Href{std::move(url->url), std::move(body)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {.kind = NodeKind::Href,
                 .names = {"\\href"},
                 .args = 2,
                 .types = {A::Url, A::Original},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_href)});
    define(map, {.kind = NodeKind::Href,
                 .names = {"\\url"},
                 .args = 1,
                 .types = {A::Url},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_url)});
}

}  // namespace morva_parser::functions::href
