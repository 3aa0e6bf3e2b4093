// \@char: the character with a given number.

#include <fmt/core.h>

#include <cstdint>
#include <limits>

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/number_text.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::functions::char_cmd {

using namespace parse_node;

namespace {

// The texts of the symbols in the argument, in order; other nodes add nothing.
std::string joined_symbol_text(const NodeList& nodes) {
    std::string text;
    for (const ParseNode& node : nodes) {
        if (const auto* t = node_args::symbol_text(node)) text += t->view();
    }
    return text;
}

// \@char{decimal code}, which \char writes: the character as a textord.
HandlerResult handle_at_char(FunctionContext& context, Args&& args, OptArgs&&) {
    const std::string digits = joined_symbol_text(node_args::take_list(args, 0));
    const std::optional<std::uint64_t> number = number_text::parse_unsigned(digits);
    if (!number || *number > std::numeric_limits<std::uint32_t>::max()) {
        return error::fail(fmt::format("\\@char has non-numeric argument {}", digits));
    }
    const auto code = static_cast<char32_t>(*number);
    if (!morva_types::utf8::is_scalar_value(code)) {
        return error::fail(fmt::format("\\@char with invalid code point {}", *number));
    }
    return ParseNode(context.parser.mode, TextOrd{morva_types::utf8::encode(code)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::TextOrd,
                 .names = {"\\@char"},
                 .args = 1,
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_at_char)});
}

}  // namespace morva_parser::functions::char_cmd
