// Fixed-size delimiters: \big, \Big, \bigg, \Bigg and their l, r and m forms.

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::delimsizing {

using namespace parse_node;

namespace {

// The delimiters a fixed size accepts, compared byte for byte.
constexpr std::array<std::string_view, 43> kDelimiters = {
    "(",
    ")",
    "[",
    "]",
    "<",
    ">",
    "/",
    ".",
    "|",
    "\\{",
    "\\}",
    "\\|",
    "\\lt",
    "\\gt",
    "\\vert",
    "\\Vert",
    "\\lvert",
    "\\rvert",
    "\\lVert",
    "\\rVert",
    "\\lparen",
    "\\rparen",
    "\\lbrack",
    "\\rbrack",
    "\\lbrace",
    "\\rbrace",
    "\\lceil",
    "\\rceil",
    "\\lfloor",
    "\\rfloor",
    "\\langle",
    "\\rangle",
    "\\lgroup",
    "\\rgroup",
    "\\lmoustache",
    "\\rmoustache",
    "\\uparrow",
    "\\Uparrow",
    "\\downarrow",
    "\\Downarrow",
    "\\updownarrow",
    "\\Updownarrow",
    "\\backslash",
};

// A linear search over the fixed list with exact comparison: "\langle" is found, but other
// spellings of the same glyph are not. handle_delimsizing refuses anything that is not in the
// list.
bool is_sizable(std::string_view text) {
    return std::find(kDelimiters.begin(), kDelimiters.end(), text) != kDelimiters.end();
}

// One row of kSizedClasses: the command name, the size step from 1 to 4, and the math class that
// the DelimSizing node gets.
struct SizedClass {
    std::string_view name;
    std::uint8_t size;
    std::string_view mclass;
};

// The size and class each command name implies: l opens, r closes, m relates, no suffix is
// ordinary.
constexpr std::array<SizedClass, 16> kSizedClasses = {{
    {"\\bigl", 1, "mopen"},
    {"\\Bigl", 2, "mopen"},
    {"\\biggl", 3, "mopen"},
    {"\\Biggl", 4, "mopen"},
    {"\\bigr", 1, "mclose"},
    {"\\Bigr", 2, "mclose"},
    {"\\biggr", 3, "mclose"},
    {"\\Biggr", 4, "mclose"},
    {"\\bigm", 1, "mrel"},
    {"\\Bigm", 2, "mrel"},
    {"\\biggm", 3, "mrel"},
    {"\\Biggm", 4, "mrel"},
    {"\\big", 1, "mord"},
    {"\\Big", 2, "mord"},
    {"\\bigg", 3, "mord"},
    {"\\Bigg", 4, "mord"},
}};

// An exact-name lookup. All sixteen registered names have rows, so the size-1 "mord" fallback is
// reached only for a name outside the table. For example, "\Biggr" gives size 4 and "mclose".
SizedClass sized_class(std::string_view name) {
    for (const SizedClass& entry : kSizedClasses) {
        if (entry.name == name) return entry;
    }
    return {name, 1, "mord"};
}

// \bigl .. \Biggm, \big .. \Bigg: the delimiter with the size and class the name implies.
HandlerResult handle_delimsizing(FunctionContext& context, Args&& args, OptArgs&&) {
    const std::string_view name = context.func_name;
    const parse_node::NodeText* text =
        args.empty() ? nullptr : node_args::symbol_text(args.front());
    // A null text means there was no argument or the argument carries no symbol text. The message
    // then names the node type, or "none" when the argument list is empty.
    if (!text) {
        const std::string_view kind = args.empty() ? "none" : args.front().type_name();
        return error::fail(fmt::format("Invalid delimiter type '{}' after '{}'", kind, name));
    }
    // Symbol text that is not a listed delimiter fails here, for example a letter after \big, and
    // the message quotes it.
    if (!is_sizable(*text)) {
        return error::fail(fmt::format("Invalid delimiter '{}' after '{}'", *text, name));
    }
    const SizedClass sized = sized_class(name);
    // The class is copied from the table's string_view into an owned string, and the node takes
    // the parser's current mode.
    return ParseNode(context.parser.mode,
                     DelimSizing{sized.size, std::string(sized.mclass), text->str()});
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    // One Primitive argument, in math mode only. All sixteen names share one handler, which tells
    // them apart by context.func_name.
    define(map, {.kind = NodeKind::DelimSizing,
                 .names = {"\\bigl", "\\Bigl", "\\biggl", "\\Biggl", "\\bigr", "\\Bigr", "\\biggr",
                           "\\Biggr", "\\bigm", "\\Bigm", "\\biggm", "\\Biggm", "\\big", "\\Big",
                           "\\bigg", "\\Bigg"},
                 .args = 1,
                 .types = {A::Primitive},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_delimsizing)});
}

}  // namespace morva_parser::functions::delimsizing
