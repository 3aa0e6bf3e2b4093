#include "morva-parser/src/functions/environment.hpp"

#include <fmt/core.h>

#include <array>
#include <optional>
#include <string>

#include "morva-parser/src/environments/registry.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-parser/src/stack_safety.hpp"

namespace morva_parser::functions::environment {

using namespace parse_node;
using environments::ENVIRONMENTS;
using environments::EnvSpec;

namespace {

// The characters of the name group, which may hold only character nodes.
error::Result<std::string> environment_name(const ParseNode& arg) {
    const auto* group = arg.as<OrdGroup>();
    if (!group) return error::fail("Invalid environment name");
    std::string name;
    for (const ParseNode& child : group->body) {
        if (const auto* atom = child.as<Atom>()) {
            name += atom->text;
        } else if (const auto* mathord = child.as<MathOrd>()) {
            name += mathord->text;
        } else if (const auto* textord = child.as<TextOrd>()) {
            name += textord->text;
        } else {
            return error::fail(
                fmt::format("Invalid environment name character: \"{}\"", child.type_name()));
        }
    }
    return name;
}

// Whether no more input follows, so that an argument the environment needs is missing.
bool at_end_of_input(parser::Parser& parser) {
    if (parser.next_token) return parser.next_token->is_eof();
    parser.expander.consume_spaces();
    return parser.expander.future().is_eof();
}

error::Result<NodeList> read_arguments(parser::Parser& parser, const EnvSpec& spec,
                                       std::string_view name) {
    NodeList args;
    for (std::size_t i = 0; i < spec.num_args; ++i) {
        std::optional<ParseNode> arg;
        if (!at_end_of_input(parser)) {
            MORVA_TRY(group, parser.parse_argument_group(false, std::nullopt));
            arg = std::move(group);
        }
        if (!arg) {
            return error::fail(fmt::format("Expected argument to \\begin{{{}}}", name));
        }
        args.push_back(std::move(*arg));
    }
    return args;
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*';
}

// A character an environment name is made of, which reads the same raw as parsed: a letter or
// a star that expansion hands on as it is, and that no macro has for its name at all.
bool is_plain_name_char(const parser::Parser& parser, const morva_lexer::token::Token& token) {
    const std::string_view text = token.text;
    if (text.size() != 1 || !is_name_char(text.front())) return false;
    const macro_expander::MacroNamespace& macros = parser.expander.macros;
    return parser.expander.fast_lane.passes(macros, token,
                                            [&] { return !parser.expander.names_macro(text); });
}

// The longest name the raw reading takes: the braces and the name fit its buffer of tokens.
constexpr std::size_t kPlainNameChars = 15;

// Whether the byte at `at` of the lexer's input is lexed as a token of its own one byte: ASCII,
// no catcode, and no combining mark after it.
bool lexes_alone(const morva_lexer::lexer::Lexer& lexer, std::size_t at) {
    const std::string_view input = lexer.input();
    const auto c = static_cast<unsigned char>(input[at]);
    return lexer.catcodes().plain(c) &&
           (at + 1 == input.size() || static_cast<unsigned char>(input[at + 1]) < 0x80);
}

// is_plain_name_char of the one-byte token that the byte at `at` of the input is lexed as, when
// the byte after it is ASCII (as the name's next byte or its "}" are): the letter or star is
// tested first, so that the catcode and the macro table are asked only of name bytes, without a
// token made for each.
bool is_plain_name_byte(const parser::Parser& parser, const morva_lexer::lexer::Lexer& lexer,
                        std::size_t at) {
    const std::string_view input = lexer.input();
    const char c = input[at];
    if (!is_name_char(c) || !lexer.catcodes().plain(static_cast<unsigned char>(c))) return false;
    const macro_expander::MacroNamespace& macros = parser.expander.macros;
    const std::string_view text(input.data() + at, 1);
    return parser.expander.fast_lane.passes(macros, text,
                                            [&] { return !parser.expander.names_macro(text); });
}

// read_plain_name's reading when nothing is pending before the lexer: the bytes of the input
// are the tokens, so the name is found in them and the lexer moved past it, without making a
// token of each character. Nothing (and the lexer where it was) when the input does not start
// with such a name, for the reading of tokens to decide.
std::optional<std::string> plain_name_in_input(const parser::Parser& parser,
                                               morva_lexer::lexer::Lexer& lexer) {
    const std::string_view input = lexer.input();
    const std::size_t open = lexer.pos();
    if (open >= input.size() || input[open] != '{' || !lexes_alone(lexer, open)) {
        return std::nullopt;
    }
    // Each name byte is followed by the next or by the "}" that the name must end with, both
    // ASCII: it is lexed alone when it has no catcode, or the name is refused.
    std::size_t at = open + 1;
    while (at < input.size() && at - open <= kPlainNameChars && input[at] != '}') {
        if (!is_plain_name_byte(parser, lexer, at)) return std::nullopt;
        ++at;
    }
    const std::size_t length = at - open - 1;
    if (at == input.size() || input[at] != '}' || length == 0 || !lexes_alone(lexer, at)) {
        return std::nullopt;
    }
    lexer.skip_bytes(at + 1 - open);
    return std::string(input.substr(open + 1, length));
}

// The "{name}" next in the raw tokens, read straight from them when it holds only plain name
// characters: parsing it as a text group, as any other argument, builds a node per character
// only to join their texts again, and that made up half of a small environment's parse.
// Anything else (a macro, a space, a brace, a group at the recursion limit) puts the tokens
// back and gives nothing, for the full parse to read.
std::optional<std::string> read_plain_name(parser::Parser& parser) {
    // The full parse takes a level for the group's body; without one to take, it says why.
    auto level = stack_safety::DepthGuard::enter(parser.depth);
    if (!level) return std::nullopt;
    macro_expander::MacroExpander& expander = parser.expander;
    if (expander.stack.empty()) {
        if (std::optional<std::string> name = plain_name_in_input(parser, expander.lexer)) {
            return name;
        }
    }
    expander.consume_spaces();
    if (expander.future().text != "{") return std::nullopt;
    // The tokens taken, to put back; a name longer than any environment's is left to the
    // full parse rather than given room on the heap.
    std::array<morva_lexer::token::Token, 16> taken;
    std::size_t count = 0;
    taken[count++] = expander.pop_token();
    std::string name;
    for (;;) {
        const morva_lexer::token::Token& next = expander.future();
        if (next.text == "}" && !name.empty()) {
            expander.pop_token();
            return name;
        }
        if (count == taken.size() || !is_plain_name_char(parser, next)) break;
        name += next.text;
        taken[count++] = expander.pop_token();
    }
    while (count > 0) expander.push_token(std::move(taken[--count]));
    return std::nullopt;
}

// The name of the \end{...} that must close the body.
error::Result<std::string> read_end(parser::Parser& parser) {
    MORVA_TRY_STATUS(parser.expect("\\end", false));
    // The \end is the lookahead, its name the raw tokens after it.
    if (std::optional<std::string> plain = read_plain_name(parser)) {
        parser.consume();
        return std::move(*plain);
    }
    MORVA_TRY(end, parser.parse_function(std::nullopt, std::nullopt));
    const auto* closing = end ? end->as<Environment>() : nullptr;
    if (!closing) return error::fail("Expected \\end after environment body");
    return closing->name;
}

HandlerResult begin_environment(parser::Parser& parser, std::string name) {
    const EnvSpec* spec = ENVIRONMENTS.find(name);
    if (!spec) return error::fail(fmt::format("No such environment: {}", name));
    MORVA_TRY(args, read_arguments(parser, *spec, name));
    environments::EnvContext env{name, parser, parser.mode};
    MORVA_TRY(node, spec->handler(env, std::move(args), {}));
    MORVA_TRY(end_name, read_end(parser));
    if (end_name != name) {
        return error::fail(
            fmt::format("Mismatch: \\begin{{{}}} matched by \\end{{{}}}", name, end_name));
    }
    return std::move(node);
}

}  // namespace

HandlerResult handle_begin_end(FunctionContext& context, Args&& args, OptArgs&&) {
    if (args.empty()) return error::fail("Invalid environment name");
    MORVA_TRY(name, environment_name(args.front()));
    if (context.func_name == "\\begin") return begin_environment(context.parser, std::move(name));
    return ParseNode(context.parser.mode, Environment{std::move(name), std::move(args.front())});
}

error::Result<std::optional<ParseNode>> parse_begin(parser::Parser& parser,
                                                    const morva_lexer::token::Token& begin,
                                                    const FunctionSpec& spec,
                                                    std::optional<std::string_view> break_on) {
    if (std::optional<std::string> name = read_plain_name(parser)) {
        MORVA_TRY(node, begin_environment(parser, std::move(*name)));
        return std::optional<ParseNode>(std::move(node));
    }
    MORVA_TRY(arguments, parser.parse_arguments(begin.text, spec));
    MORVA_TRY(node, parser.call_function(begin.text, std::move(arguments.args),
                                         std::move(arguments.optional_args), begin, break_on));
    return std::optional<ParseNode>(std::move(node));
}

HandlerResult handle_hline(FunctionContext& context, Args&&, OptArgs&&) {
    return error::fail(fmt::format("{} valid only within array environment", context.func_name));
}

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {.kind = NodeKind::Environment,
                 .names = {"\\begin", "\\end"},
                 .args = 1,
                 .types = {A::Text},
                 .flags = kArgument | kText | kMath,
                 .handler = MORVA_HANDLER(handle_begin_end)});
    define(map, {.kind = NodeKind::Text,
                 .names = {"\\hline", "\\hdashline"},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_hline)});
}

}  // namespace morva_parser::functions::environment
