/*
 * Builds one node for a group of growing delimiters. \left reads its delimiter, parses the body
 * itself and then consumes the matching \right, whose handler only yields a LeftRightRight node
 * that \left unpacks into a single LeftRight. An OpenLeftBody guard raises the parser's
 * leftright_depth while the body is parsed, and \middle fails unless that depth is above zero. All
 * three commands check only that their argument is a symbol node, never which symbol.
 */
#include "morva-parser/src/functions/left_right.hpp"

#include <fmt/core.h>

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::left_right {

using namespace parse_node;

namespace {

// The delimiter text of the argument. Any text is accepted here; only the kind is checked.
error::Result<std::string> delimiter_text(const Args& args) {
    // symbol_text gives null for any node that is not a symbol kind, so a braced group fails here
    // with its type name in the message; an empty argument list reports "none".
    const parse_node::NodeText* text =
        args.empty() ? nullptr : node_args::symbol_text(args.front());
    if (!text) {
        const std::string_view kind = args.empty() ? "none" : args.front().type_name();
        return error::fail(fmt::format("Invalid delimiter type '{}'", kind));
    }
    return text->str();
}

// Counts one more open \left body while it lives, so that \middle knows it stands in one;
// the count drops again however the body's parse ends.
class OpenLeftBody {
  public:
    explicit OpenLeftBody(parser::Parser& parser) : parser_(parser) { ++parser_.leftright_depth; }
    ~OpenLeftBody() { --parser_.leftright_depth; }
    // Copying is deleted so that each guard raises and lowers the counter exactly once.
    OpenLeftBody(const OpenLeftBody&) = delete;
    OpenLeftBody& operator=(const OpenLeftBody&) = delete;

  private:
    parser::Parser& parser_;
};

error::Result<NodeList> parse_left_body(parser::Parser& parser) {
    OpenLeftBody open(parser);
    // The guard lives until this parse returns, whether it succeeds or fails, so a \middle read
    // anywhere in the body sees a depth of at least one.
    return parser.parse_expression(false, std::nullopt);
}

}  // namespace

HandlerResult handle_left(FunctionContext& context, Args&& args, OptArgs&&) {
    MORVA_TRY(left, delimiter_text(args));
    parser::Parser& parser = context.parser;
    MORVA_TRY(body, parse_left_body(parser));
    // After the body, the next token must be \right; parse_function then runs \right's own handler
    // to obtain the closing delimiter and color.
    MORVA_TRY_STATUS(parser.expect("\\right", false));
    MORVA_TRY(right, parser.parse_function(std::nullopt, std::nullopt));
    // parse_function may return no node or a node of another kind, and either is an error.
    auto* closing = right ? right->as<LeftRightRight>() : nullptr;
    if (!closing) return error::fail("Expected \\right after \\left");
    return ParseNode(parser.mode, LeftRight{std::move(body), std::move(left),
                                            std::move(closing->delim), std::move(closing->color)});
}

HandlerResult handle_right(FunctionContext& context, Args&& args, OptArgs&&) {
    MORVA_TRY(delim, delimiter_text(args));
    return ParseNode(context.parser.mode, LeftRightRight{std::move(delim), std::nullopt});
}

HandlerResult handle_middle(FunctionContext& context, Args&& args, OptArgs&&) {
    MORVA_TRY(delim, delimiter_text(args));
    // Only OpenLeftBody raises leftright_depth, so a \middle outside every \left body meets zero
    // here.
    if (context.parser.leftright_depth == 0) {
        return error::fail("\\middle must be within \\left and \\right");
    }
    return ParseNode(context.parser.mode, Middle{std::move(delim)});
}

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::LeftRight,
                 .names = {"\\left"},
                 .args = 1,
                 .flags = kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_left)});
    define(map, {.kind = NodeKind::LeftRightRight,
                 .names = {"\\right"},
                 .args = 1,
                 .flags = kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_right)});
    define(map, {.kind = NodeKind::Middle,
                 .names = {"\\middle"},
                 .args = 1,
                 .flags = kMath | kPrimitive,
                 .handler = MORVA_HANDLER(handle_middle)});
}

}  // namespace morva_parser::functions::left_right
