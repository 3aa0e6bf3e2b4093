// Accents over and under a base: the math accents (\hat, \vec, \widehat, \overrightarrow ...),
// the text accents (\', \`, \^, \c, \v ... and \textcircled) and the under-accents
// (\underleftarrow, \utilde ...).

#include <string_view>

#include "morva-parser/src/functions/arguments.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::accent {

using namespace parse_node;

namespace {

struct AccentFlags {
    bool stretchy;
    bool shifty;
};

// The glyph accents keep their size and follow the slant of the base; the wide accents stretch
// and still follow it; the arrows, groups and segments stretch over the whole base.
AccentFlags flags_of(std::string_view name) {
    static constexpr std::string_view GLYPH_ACCENTS[] = {
        "\\acute", "\\grave", "\\ddot", "\\tilde",    "\\bar",   "\\breve",  "\\check",
        "\\hat",   "\\vec",   "\\dot",  "\\mathring", "\\dddot", "\\ddddot",
    };
    for (std::string_view glyph : GLYPH_ACCENTS) {
        if (name == glyph) return {false, true};
    }
    if (name == "\\widehat" || name == "\\widetilde" || name == "\\widecheck") return {true, true};
    return {true, false};
}

// The argument taken as one node: the only element of a one-element group, or itself.
ParseNode as_one_node(ParseNode&& arg) {
    if (auto* group = arg.as<OrdGroup>(); group && group->body.size() == 1) {
        ParseNode only = std::move(group->body.front());
        return only;
    }
    return std::move(arg);
}

// \hat{x}, \widehat{xy}, \overrightarrow{AB} ...: an accent over the argument.
HandlerResult handle_accent(FunctionContext& context, Args&& args, OptArgs&&) {
    const AccentFlags flags = flags_of(context.func_name);
    ParseNode base = as_one_node(take_argument(args, 0, context.func_name));
    return ParseNode(context.parser.mode, Accent{std::string(context.func_name), flags.stretchy,
                                                 flags.shifty, std::move(base)});
}

// \'{e}, \"{a}, \c{c}, \textcircled{a} ...: an accent set as text, also in math.
HandlerResult handle_text_accent(FunctionContext& context, Args&& args, OptArgs&&) {
    // Text mode whatever the parser's mode: the layout sets these as text accents.
    ParseNode base = take_argument(args, 0, context.func_name);
    return ParseNode(Mode::Text,
                     Accent{std::string(context.func_name), false, true, std::move(base)});
}

// \underleftarrow{x}, \utilde{AB} ...: a stretchy mark under the argument.
HandlerResult handle_accent_under(FunctionContext& context, Args&& args, OptArgs&&) {
    ParseNode base = take_argument(args, 0, context.func_name);
    return ParseNode(context.parser.mode,
                     AccentUnder{std::string(context.func_name), true, false, std::move(base)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {.kind = NodeKind::Accent,
                 .names = {"\\acute",
                           "\\grave",
                           "\\ddot",
                           "\\tilde",
                           "\\bar",
                           "\\breve",
                           "\\check",
                           "\\hat",
                           "\\vec",
                           "\\dot",
                           "\\mathring",
                           "\\dddot",
                           "\\ddddot",
                           "\\widecheck",
                           "\\widehat",
                           "\\widetilde",
                           "\\overrightarrow",
                           "\\overleftarrow",
                           "\\Overrightarrow",
                           "\\overleftrightarrow",
                           "\\overgroup",
                           "\\overlinesegment",
                           "\\overleftharpoon",
                           "\\overrightharpoon"},
                 .args = 1,
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_accent)});
    define(map, {.kind = NodeKind::Accent,
                 .names = {"\\'", "\\`", "\\^", "\\~", "\\=", "\\u", "\\.", "\\\"", "\\c", "\\r",
                           "\\H", "\\v", "\\textcircled"},
                 .args = 1,
                 .types = {A::Primitive},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_text_accent)});
    define(map, {.kind = NodeKind::AccentUnder,
                 .names = {"\\underleftarrow", "\\underrightarrow", "\\underleftrightarrow",
                           "\\undergroup", "\\underlinesegment", "\\utilde"},
                 .args = 1,
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_accent_under)});
}

}  // namespace morva_parser::functions::accent
