/*
 * Builds fraction nodes for the \frac family, for \genfrac with all six of its parts, and for the
 * infix forms \over, \choose, \atop, \brace, \brack and \above. The fixed-name handler gets the
 * shape (bar line, delimiters, continued) and style from the command name and wraps the fraction
 * in a Styling node only when the name fixes a style. Each infix handler returns an Infix node
 * naming one of the fraction commands registered here, which may be an internal name with two
 * leading backslashes. \above also records its bar size there, and handle_abovefrac reads that
 * size back from its middle argument.
 */
#include "morva-parser/src/functions/genfrac.hpp"

#include <fmt/core.h>

#include "morva-parser/src/number_text.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::genfrac {

using namespace parse_node;

namespace {

// The default values describe \frac: a bar line, no delimiters, and not continued.
struct FracShape {
    bool has_bar_line = true;
    std::optional<std::string> left;
    std::optional<std::string> right;
    bool continued = false;
};

// Names are matched exactly. \frac, \dfrac, \tfrac and any unlisted name fall through to the
// default shape.
FracShape shape_of(std::string_view name) {
    if (name == "\\cfrac") return {true, std::nullopt, std::nullopt, true};
    if (name == "\\binom" || name == "\\dbinom" || name == "\\tbinom") return {false, "(", ")"};
    // The C++ literal doubles each backslash, so this matches the internal name that starts with
    // two backslashes.
    if (name == "\\\\atopfrac") return {false, std::nullopt, std::nullopt};
    if (name == "\\\\bracefrac") return {false, "\\{", "\\}"};
    if (name == "\\\\brackfrac") return {false, "[", "]"};
    return {};  // \frac, \dfrac, \tfrac
}

// The style a command name fixes for its fraction: "\d..." display, "\t..." text, \cfrac display.
// Internal names start with two backslashes and fix none.
std::optional<StyleStr> style_of(std::string_view name) {
    // \dfrac and \dbinom give display, and \tfrac and \tbinom give text. An internal name has '\'
    // as its second character, so it matches neither prefix. \frac starts with "\f" and fixes no
    // style.
    if (name.starts_with("\\d")) return StyleStr::Display;
    if (name.starts_with("\\t")) return StyleStr::Text;
    if (name == "\\cfrac") return StyleStr::Display;
    return std::nullopt;
}

// Without a style the fraction is returned as it is; with one it becomes the only child of a
// Styling node.
ParseNode wrap(Mode mode, ParseNode fraction, std::optional<StyleStr> style) {
    if (!style) return fraction;
    NodeList body;
    body.push_back(std::move(fraction));
    return ParseNode(mode, Styling{*style, std::move(body)});
}

// The registry guarantees the argument counts; a shorter list would be a broken table.
std::optional<ParseError> missing_arguments(const FunctionContext& context, const Args& args,
                                            std::size_t needed) {
    // Returning an error rather than indexing keeps a short list from being read past its end.
    if (args.size() >= needed) return std::nullopt;
    return ParseError::msg(fmt::format("No function handler for {}", context.func_name));
}

// The delimiter text of a \genfrac argument: an atom, or a group holding exactly one atom, of
// any family; "." and the empty text mean none.
std::optional<std::string> delimiter_of(const ParseNode& arg) {
    const ParseNode* node = &arg;
    if (const auto* group = arg.as<OrdGroup>()) {
        // A group is unwrapped only when it holds exactly one node; a group of two nodes gives no
        // delimiter.
        if (group->body.size() != 1) return std::nullopt;
        node = &group->body.front();
    }
    const auto* atom = node->as<Atom>();
    // A node that is not an Atom, an empty text, or "." all mean the fraction has no delimiter on
    // that side.
    if (!atom || atom->text.empty() || atom->text == ".") return std::nullopt;
    return atom->text.str();
}

// The style of a \genfrac argument: the number 0 to 3 written as a textord, or as the first
// element of a group.
std::optional<StyleStr> numbered_style(const ParseNode& arg) {
    const ParseNode* node = &arg;
    if (const auto* group = arg.as<OrdGroup>()) {
        // Only the group's first element is read, and an empty group gives no style.
        if (group->body.empty()) return std::nullopt;
        node = &group->body.front();
    }
    const auto* textord = node->as<TextOrd>();
    if (!textord) return std::nullopt;
    const std::optional<std::uint64_t> n = number_text::parse_unsigned(textord->text);
    // The number is cast straight to StyleStr, so 0 to 3 must follow the enum's declared order.
    // Values above 3 and text that is not a number give no style, and the fraction is left
    // unwrapped.
    if (!n || *n > 3) return std::nullopt;
    return static_cast<StyleStr>(*n);
}

}  // namespace

HandlerResult handle_genfrac(FunctionContext& context, Args&& args, OptArgs&&) {
    if (auto e = missing_arguments(context, args, 2)) return std::unexpected(std::move(*e));
    const Mode mode = context.parser.mode;
    FracShape shape = shape_of(context.func_name);
    // args[0] is the numerator and args[1] the denominator; the delimiters are moved out of the
    // shape.
    GenFrac fraction{shape.continued,    std::move(args[0]),    std::move(args[1]),
                     shape.has_bar_line, std::move(shape.left), std::move(shape.right),
                     std::nullopt};
    // Built in the result itself: \frac, the common case, fixes no style.
    const std::optional<StyleStr> style = style_of(context.func_name);
    // The ParseNode is constructed in place inside the result, skipping the Styling wrapper and
    // one move.
    if (!style) return HandlerResult(std::in_place, mode, std::move(fraction));
    return wrap(mode, ParseNode(mode, std::move(fraction)), style);
}

HandlerResult handle_genfrac_full(FunctionContext& context, Args&& args, OptArgs&&) {
    if (auto e = missing_arguments(context, args, 6)) return std::unexpected(std::move(*e));
    const Mode mode = context.parser.mode;
    std::optional<Measurement> bar_size;
    bool has_bar_line = true;
    // The arguments are, in order: left delimiter, right delimiter, bar size, style, numerator and
    // denominator. A blank or non-Size bar argument keeps the default bar and records no size. A
    // size of 0 records the size and turns the bar off.
    if (const auto* size = args[2].as<Size>(); size && !size->isBlank) {
        bar_size = size->value;
        has_bar_line = size->value.number > 0;
    }
    ParseNode fraction(mode,
                       GenFrac{false, std::move(args[4]), std::move(args[5]), has_bar_line,
                               delimiter_of(args[0]), delimiter_of(args[1]), std::move(bar_size)});
    return wrap(mode, std::move(fraction), numbered_style(args[3]));
}

// The names are distinct, so at most one assignment fires. \over and any other name keep "\frac".
HandlerResult handle_infix(FunctionContext& context, Args&&, OptArgs&&) {
    const std::string_view name = context.func_name;
    std::string replace_with = "\\frac";
    if (name == "\\choose") replace_with = "\\binom";
    if (name == "\\atop") replace_with = "\\\\atopfrac";
    if (name == "\\brace") replace_with = "\\\\bracefrac";
    if (name == "\\brack") replace_with = "\\\\brackfrac";
    return ParseNode(context.parser.mode, Infix{std::move(replace_with), std::nullopt});
}

HandlerResult handle_above_infix(FunctionContext& context, Args&& args, OptArgs&&) {
    std::optional<Measurement> size;
    if (!args.empty()) {
        // The size is recorded only when the argument is a Size node; otherwise the Infix carries
        // none.
        if (const auto* s = args[0].as<Size>()) size = s->value;
    }
    return ParseNode(context.parser.mode, Infix{"\\\\abovefrac", std::move(size)});
}

HandlerResult handle_abovefrac(FunctionContext& context, Args&& args, OptArgs&&) {
    if (auto e = missing_arguments(context, args, 3)) return std::unexpected(std::move(*e));
    std::optional<Measurement> bar_size;
    // Unlike \genfrac, the bar is off unless a size was recorded. For example, 0.4pt gives a bar,
    // and 0pt or no size gives none.
    bool has_bar_line = false;
    // The middle argument is read as the Infix node that handle_above_infix built, with the
    // numerator before it and the denominator after it.
    if (const auto* infix = args[1].as<Infix>(); infix && infix->size) {
        bar_size = infix->size;
        has_bar_line = infix->size->number > 0;
    }
    return ParseNode(context.parser.mode,
                     GenFrac{false, std::move(args[0]), std::move(args[2]), has_bar_line,
                             std::nullopt, std::nullopt, std::move(bar_size)});
}

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {.kind = NodeKind::GenFrac,
                 .names = {"\\cfrac", "\\dfrac", "\\frac", "\\tfrac", "\\dbinom", "\\binom",
                           "\\tbinom", "\\\\atopfrac", "\\\\bracefrac", "\\\\brackfrac"},
                 .args = 2,
                 .flags = kArgument | kMath,
                 .handler = MORVA_HANDLER(handle_genfrac)});
    // The six types follow the order in which handle_genfrac_full reads its arguments.
    define(map, {.kind = NodeKind::GenFrac,
                 .names = {"\\genfrac"},
                 .args = 6,
                 .types = {A::Math, A::Math, A::Size, A::Text, A::Math, A::Math},
                 .flags = kArgument | kMath,
                 .handler = MORVA_HANDLER(handle_genfrac_full)});
    // Takes no arguments; kInfix marks these rows as infix operators.
    define(map, {.kind = NodeKind::Infix,
                 .names = {"\\over", "\\choose", "\\atop", "\\brace", "\\brack"},
                 .flags = kMath | kInfix,
                 .handler = MORVA_HANDLER(handle_infix)});
    define(map, {.kind = NodeKind::Infix,
                 .names = {"\\above"},
                 .args = 1,
                 .types = {A::Size},
                 .flags = kMath | kInfix,
                 .handler = MORVA_HANDLER(handle_above_infix)});
    // Math mode only and without kArgument, unlike the other fraction rows.
    define(map, {.kind = NodeKind::GenFrac,
                 .names = {"\\\\abovefrac"},
                 .args = 3,
                 .types = {A::Math, A::Size, A::Math},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_abovefrac)});
}

}  // namespace morva_parser::functions::genfrac
