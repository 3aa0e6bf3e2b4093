// Colour: \textcolor, \color (for the rest of the group), \colorbox and \fcolorbox.

#include <fmt/core.h>

#include "morva-parser/src/functions/argument_shapes.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-parser/src/text_util.hpp"

namespace morva_parser::functions::color {

using namespace parse_node;

namespace {

// The single error returned by every handler here whose colour argument did not arrive as a
// ColorToken.
ParseError expected_color() {
    return ParseError::msg("Expected color token");
}

// The colour as the layout reads it: the colour text, behind "[model]" when a model other
// than blank is given, as in "[rgb]1,0,0".
Result<std::string> color_string(const ParseNode& color, const std::optional<ParseNode>& model) {
    // The row's A::Color type is what makes the parser hand a ColorToken here. Any other node kind
    // is refused.
    const auto* token = color.as<ColorToken>();
    if (!token) return std::unexpected(expected_color());
    std::string_view model_name;
    // The model comes from the optional argument, typed A::Raw, and is trimmed of Unicode white
    // space. For example, "[ rgb ]" becomes "rgb", and "[ ]" becomes empty.
    if (model) {
        if (const auto* raw = model->as<Raw>())
            model_name = text_util::trim_unicode_white_space(raw->string);
    }
    // With no model, or a blank one, the colour text is used alone. \textcolor[rgb]{1,0,0}{x}
    // gives "[rgb]1,0,0", while \textcolor{red}{x} gives "red".
    if (model_name.empty()) return token->color;
    return fmt::format("[{}]{}", model_name, token->color);
}

// \color[model]{colour}: colours what follows up to the end of the group.
HandlerResult handle_color(FunctionContext& context, Args&& args, OptArgs&& optional_args) {
    // The colour is the row's only mandatory argument. The coloured material is not an argument
    // and is parsed below.
    auto color = color_string(args.front(), optional_args.front());
    if (!color) return std::unexpected(std::move(color).error());
    // The rest of the group, stopping before an infix operator so that in
    // {\color{red} a \over b} only the numerator is coloured.
    const parser::BreakOn break_on =
        context.break_on_token_text ? parser::BreakOn(*context.break_on_token_text) : std::nullopt;
    // The body is read from the tokens that follow \color in the current group, through the parser
    // itself. That is why the row declares one argument and not two.
    auto body = context.parser.parse_expression(true, break_on);
    if (!body) return std::unexpected(std::move(body).error());
    return ParseNode(context.parser.mode, Color{std::move(*color), std::move(*body)});
}

// \textcolor[model]{colour}{body}
HandlerResult handle_textcolor(FunctionContext& context, Args&& args, OptArgs&& optional_args) {
    // args[0] is the colour and args[1] the body, matching the row's types after the Raw model.
    auto color = color_string(args[0], optional_args.front());
    if (!color) return std::unexpected(std::move(color).error());
    // A braced body contributes its contents, so \textcolor{red}{ab} colours the two nodes a and b
    // rather than one group.
    return ParseNode(context.parser.mode,
                     Color{std::move(*color), argument_shapes::as_list(std::move(args[1]))});
}

// \colorbox{background}{text}
HandlerResult handle_colorbox(FunctionContext& context, Args&& args, OptArgs&&) {
    // \colorbox has a background and no border, so the Enclose node's border slot is left empty.
    const auto* background = args[0].as<ColorToken>();
    if (!background) return std::unexpected(expected_color());
    return ParseNode(context.parser.mode,
                     Enclose{"\\colorbox", background->color, std::nullopt, std::move(args[1])});
}

// \fcolorbox{border}{background}{text}
HandlerResult handle_fcolorbox(FunctionContext& context, Args&& args, OptArgs&&) {
    // The border comes first in the formula, but the Enclose node takes the background before the
    // border. Both must be colour tokens, and the first one that fails ends the command.
    const auto* border = args[0].as<ColorToken>();
    if (!border) return std::unexpected(expected_color());
    const auto* background = args[1].as<ColorToken>();
    if (!background) return std::unexpected(expected_color());
    return ParseNode(context.parser.mode,
                     Enclose{"\\fcolorbox", background->color, border->color, std::move(args[2])});
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    // The types list begins with the optional model (Raw), then the colour (Color), then the body
    // (Original).
    define(map, {.kind = NodeKind::Color,
                 .names = {"\\textcolor"},
                 .args = 2,
                 .optional_args = 1,
                 .types = {A::Raw, A::Color, A::Original},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_textcolor)});
    // The row declares only the colour and its model. handle_color parses the rest of the group
    // itself.
    define(map, {.kind = NodeKind::Color,
                 .names = {"\\color"},
                 .args = 1,
                 .optional_args = 1,
                 .types = {A::Raw, A::Color},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_color)});
    // The boxed body is typed A::Text, so it is read as text even in math.
    define(map, {.kind = NodeKind::Enclose,
                 .names = {"\\colorbox"},
                 .args = 2,
                 .types = {A::Color, A::Text},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_colorbox)});
    define(map, {.kind = NodeKind::Enclose,
                 .names = {"\\fcolorbox"},
                 .args = 3,
                 .types = {A::Color, A::Color, A::Text},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_fcolorbox)});
}

}  // namespace morva_parser::functions::color
