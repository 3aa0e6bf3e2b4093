// Groups, commands and their typed arguments.

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>

#include "morva-parser/src/argument_patterns.hpp"
#include "morva-parser/src/functions/environment.hpp"
#include "morva-parser/src/functions/kern.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/number_text.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-parser/src/text_util.hpp"

namespace morva_parser::parser {

using namespace parse_node;
using functions::ArgType;
using functions::FunctionSpec;
using morva_lexer::token::text_is;

namespace {

// The argument lists of the commands being read on this thread, a pair per level of commands
// nested in arguments. A handler moves out what it keeps; the lists are then cleared rather than
// freed, and the next command at that level, in this parse or a later one, reads into their
// storage instead of allocating and freeing a pair of its own. (The node store the lists draw on
// stays usable while the thread's objects are destroyed.)
struct ArgumentLevels {
    static constexpr std::size_t kReused = 8;
    std::array<Arguments, kReused> levels;
    std::size_t depth = 0;
};
thread_local ArgumentLevels argument_levels;

// The argument lists of one command call: its level's reused pair, or a pair of its own below
// the reused levels, left empty for the next call once the handler has returned.
class ArgumentLease {
  public:
    ArgumentLease() : level_(argument_levels.depth++) {
        if (level_ >= ArgumentLevels::kReused) own_.emplace();
    }
    ~ArgumentLease() {
        --argument_levels.depth;
        if (own_) return;
        Arguments& reused = argument_levels.levels[level_];
        reused.args.clear();
        reused.optional_args.clear();
    }
    ArgumentLease(const ArgumentLease&) = delete;
    ArgumentLease& operator=(const ArgumentLease&) = delete;
    Arguments& arguments() { return own_ ? *own_ : argument_levels.levels[level_]; }

  private:
    std::size_t level_;
    std::optional<Arguments> own_;
};

constexpr std::array<std::string_view, 15> kUnits = {
    "pt", "mm", "cm", "in", "bp", "pc", "dd", "cc", "nd", "nc", "sp", "px", "ex", "em", "mu",
};

// Every unit is two letters: two byte comparisons per unit instead of a library comparison
// (every size of \quad, \, and \hskip passes here).
bool is_unit(std::string_view unit) {
    if (unit.size() != 2) return false;
    for (std::string_view u : kUnits) {
        if (u[0] == unit[0] && u[1] == unit[1]) return true;
    }
    return false;
}

// Tokens that end the surrounding group, row or cell, or the input: they can never be the
// argument of a script or command, though the symbol table knows "}" and "&" by code point.
bool ends_enclosing_material(std::string_view text) {
    return text_is(text, "}") || text_is(text, "&") || text_is(text, "\\\\") ||
           text_is(text, "EOF");
}

std::unexpected<ParseError> null_argument() {
    return error::fail("Null argument, please report this as a bug");
}

bool takes_delimiter(std::string_view func, const FunctionSpec& spec) {
    return func == "\\left" || func == "\\right" || func == "\\middle" ||
           spec.kind == parse_node::NodeKind::DelimSizing;
}

// Restores the lexer's standard catcodes of "%" and "~" on every exit path.
class UrlCatcodes {
  public:
    explicit UrlCatcodes(morva_lexer::lexer::Lexer& lexer) : lexer_(lexer) {
        lexer_.set_catcode(U'%', morva_lexer::lexer::kCatcodeActive);
        lexer_.set_catcode(U'~', morva_lexer::lexer::kCatcodeOther);
    }
    ~UrlCatcodes() {
        lexer_.set_catcode(U'%', morva_lexer::lexer::kCatcodeComment);
        lexer_.set_catcode(U'~', morva_lexer::lexer::kCatcodeActive);
    }
    UrlCatcodes(const UrlCatcodes&) = delete;
    UrlCatcodes& operator=(const UrlCatcodes&) = delete;

  private:
    morva_lexer::lexer::Lexer& lexer_;
};

}  // namespace

std::optional<GroupArgument> group_argument(const FunctionSpec& spec, std::size_t index) {
    std::optional<ArgType> type;
    if (spec.arg_types && index < spec.arg_types->size()) {
        type = (*spec.arg_types)[index];
    } else if (spec.primitive) {
        return std::nullopt;
    }
    if (!type || *type == ArgType::Original) return GroupArgument{};
    if (*type == ArgType::Math) return GroupArgument{Mode::Math};
    if (*type == ArgType::Text) return GroupArgument{Mode::Text};
    return std::nullopt;
}

std::string GroupRole::describe() const {
    if (!argument_of_command) return std::string(name);
    return fmt::format("argument to '{}'", name);
}

Status Parser::parse_group_impl(const GroupRole& role, BreakOn break_on, bool guarded,
                                NodeSlot& out) {
    MORVA_TRY(first, peek());
    const std::string_view first_text = first->text;
    if (text_is(first_text, "{") || text_is(first_text, "\\begingroup")) {
        const bool semisimple = text_is(first_text, "\\begingroup");
        const std::string_view closing = semisimple ? "\\endgroup" : "}";
        const std::size_t start = first->loc.start;
        consume();
        if (!guarded && depth->depth() >= depth->limit()) {
            return error::fail(stack_safety::kRecursionLimitMessage);
        }
        if (!semisimple) {
            MORVA_TRY(read, read_chemistry_wrapper_group(start, out));
            if (read) return {};
        }
        MacroGroup group(*this);
        MORVA_TRY(body, guarded ? parse_expression_impl(false, closing)
                                : parse_expression(false, closing));
        MORVA_TRY(last, peek());
        const std::size_t end = last->loc.end;
        MORVA_TRY_STATUS(expect(closing, true));
        out.emplace(
            mode, OrdGroup{std::move(body), semisimple ? std::optional<bool>(true) : std::nullopt},
            SourceLocation{start, end});
        return {};
    }

    if (!role.is_atom() && ends_enclosing_material(first_text)) return {};
    // The end of the input is no command, symbol or control sequence: an expression meets it
    // once, and it need not be looked up in the tables.
    if (text_is(first_text, "EOF")) return {};
    return parse_command_or_symbol(command_of_lookahead(first_text), role, break_on, out);
}

Status Parser::parse_command_or_symbol(const FunctionSpec* spec, const GroupRole& role,
                                       BreakOn break_on, NodeSlot& out) {
    // The lookahead's place: a command that builds no node leaves the next token there.
    const Token* first = &*next_token;
    const std::string_view first_text = first->text;
    // Most atoms are no command: the command's reader is called only for one.
    if (spec) {
        MORVA_TRY_STATUS(parse_found_function(*spec, break_on, &role, out));
        if (out) return {};
    }
    return parse_symbol_at(first, first_text, out);
}

Status Parser::parse_symbol_at(const Token* first, std::string_view first_text, NodeSlot& out) {
    if (is_ascii_byte(first_text)) {
        read_ascii_symbol(first_text, first->loc, out);
    } else {
        MORVA_TRY_STATUS(parse_symbol_inner(out));
    }
    if (out) return {};
    // Neither reader consumes a token it does not take, so `first` is still the lookahead.
    const std::string_view text = first->text;
    if (text.starts_with('\\') && text != "\\limits" && text != "\\nolimits") {
        return error::fail_at(fmt::format("Undefined control sequence: {}", text), first->loc);
    }
    return {};
}

Result<std::optional<ParseNode>> Parser::parse_function(BreakOn break_on,
                                                        std::optional<std::string_view> name) {
    NodeSlot node;
    const std::optional<GroupRole> role =
        name ? std::optional<GroupRole>(GroupRole(*name)) : std::nullopt;
    MORVA_TRY_STATUS(parse_function_as(break_on, role ? &*role : nullptr, node));
    return std::move(node).take();
}

Status Parser::parse_function_as(BreakOn break_on, const GroupRole* role, NodeSlot& out) {
    MORVA_TRY(lookahead, peek());
    const FunctionSpec* spec = command_of_lookahead(lookahead->text);
    if (!spec) return {};
    return parse_found_function(*spec, break_on, role, out);
}

Status Parser::parse_found_function(const FunctionSpec& found, BreakOn break_on,
                                    const GroupRole* role, NodeSlot& out) {
    const FunctionSpec* spec = &found;
    const Token token = take_lookahead();

    if (role && !role->is_atom() && !spec->allowed_in_argument) {
        return error::fail_at(
            fmt::format("Got function '{}' with no arguments as {}", token.text, role->describe()),
            token.loc);
    }
    if (mode == Mode::Text && !spec->allowed_in_text) {
        return error::fail_at(fmt::format("Can't use function '{}' in text mode", token.text),
                              token.loc);
    }
    if (mode == Mode::Math && !spec->allowed_in_math) {
        return error::fail_at(fmt::format("Can't use function '{}' in math mode", token.text),
                              token.loc);
    }
    if (text_is(token.text, "\\hspace")) {
        expander.consume_spaces();
        if (expander.future().text == "*") expander.pop_token();
    }
    // An environment's name of plain letters is read from its tokens, not parsed as a group.
    // (The handler is compared first: one comparison for every other command.)
    if (spec->handler == &functions::environment::handle_begin_end && token.text == "\\begin") {
        MORVA_TRY(environment, functions::environment::parse_begin(*this, token, *spec, break_on));
        if (environment) out.emplace(std::move(*environment));
        return {};
    }
    ArgumentLease lease;
    Arguments& arguments = lease.arguments();
    MORVA_TRY_STATUS(read_arguments(token.text, *spec, arguments));
    // The row found above: the command is not looked up again by name, and its handler takes
    // the argument lists straight from here (as call_handler would hand them on).
    if (!spec->handler) {
        return error::fail(fmt::format("No function handler for {}", token.text));
    }
    functions::FunctionContext context{token.text, token, break_on, *this};
    MORVA_TRY(node, spec->handler(context, std::move(arguments.args),
                                  std::move(arguments.optional_args)));
    out.emplace(std::move(node));
    return {};
}

Result<Arguments> Parser::parse_arguments(std::string_view func, const FunctionSpec& spec) {
    Arguments result;
    MORVA_TRY_STATUS(read_arguments(func, spec, result));
    return result;
}

Status Parser::read_arguments(std::string_view func, const FunctionSpec& spec, Arguments& out) {
    const std::size_t total = spec.num_args + spec.num_optional_args;
    if (total == 0) return {};
    // The counts come from the command table, not from the input.
    out.args.reserve(spec.num_args);
    if (spec.num_optional_args > 0) out.optional_args.reserve(spec.num_optional_args);
    for (std::size_t i = 0; i < total; ++i) {
        const bool optional = i < spec.num_optional_args;
        const bool sqrt_index_absent = spec.kind == parse_node::NodeKind::Sqrt && i == 1 &&
                                       !out.optional_args.empty() &&
                                       !out.optional_args.front().has_value();
        // A required braced group, the commonest argument, is built in the list's place.
        if (!optional && !sqrt_index_absent) {
            if (const std::optional<GroupArgument> group = group_argument(spec, i)) {
                MORVA_TRY_STATUS(read_group_argument(group->mode, out.args));
                continue;
            }
        }
        MORVA_TRY(arg, parse_typed_argument(func, spec, i, optional, sqrt_index_absent));
        if (optional) {
            out.optional_args.push_back(std::move(arg));
        } else if (arg) {
            out.args.push_back(std::move(*arg));
        } else {
            return null_argument();
        }
    }
    return {};
}

Result<std::optional<ParseNode>> Parser::parse_typed_argument(std::string_view func,
                                                              const FunctionSpec& spec,
                                                              std::size_t index, bool optional,
                                                              bool sqrt_index_absent) {
    std::optional<ArgType> type;
    if (spec.arg_types && index < spec.arg_types->size()) {
        type = (*spec.arg_types)[index];
    } else if (spec.primitive) {
        type = ArgType::Primitive;
    }
    if (sqrt_index_absent) type = ArgType::Primitive;

    if (!type) return parse_argument_group(optional, std::nullopt);
    switch (*type) {
        case ArgType::Color:
            return parse_color_argument(optional);
        case ArgType::Size:
            return parse_size_group(optional);
        case ArgType::Url:
            return parse_url_argument(optional);
        case ArgType::Raw: {
            MORVA_TRY(text, parse_string_group(optional));
            if (!text) return std::optional<ParseNode>();
            return std::optional<ParseNode>(ParseNode(Mode::Text, Raw{std::string(text->text)}));
        }
        case ArgType::Math:
            return parse_argument_group(optional, Mode::Math);
        case ArgType::Text:
            return parse_argument_group(optional, Mode::Text);
        case ArgType::Hbox: {
            MORVA_TRY(group, parse_argument_group(optional, Mode::Text));
            if (!group) return std::optional<ParseNode>();
            const Mode group_mode = group->mode;
            NodeList body;
            body.push_back(std::move(*group));
            return std::optional<ParseNode>(
                ParseNode(group_mode, Styling{StyleStr::Text, std::move(body)}));
        }
        case ArgType::Primitive: {
            if (optional) return error::fail("A primitive argument cannot be optional");
            return parse_primitive_argument(func, spec);
        }
        case ArgType::Original:
            break;
    }
    return parse_argument_group(optional, std::nullopt);
}

Result<std::optional<ParseNode>> Parser::parse_primitive_argument(std::string_view func,
                                                                  const FunctionSpec& spec) {
    // The description names the argument in messages only: it is made when one fails.
    const GroupRole role = GroupRole::argument_to(func);
    if (takes_delimiter(func, spec)) {
        MORVA_TRY(delimiter, fetch());
        if (delimiter.text != "{" && delimiter.text != "\\begingroup") {
            NodeSlot symbol;
            MORVA_TRY_STATUS(parse_symbol_inner(symbol));
            if (!symbol) {
                return error::fail_at(fmt::format("Expected delimiter as {}", role.describe()),
                                      delimiter.loc);
            }
            return std::move(symbol).take();
        }
    }
    MORVA_ENTER_DEPTH(guard, depth);
    NodeSlot group;
    MORVA_TRY_STATUS(parse_group_impl(role, std::nullopt, true, group));
    if (!group) {
        return error::fail(fmt::format("Expected group as {}", role.describe()));
    }
    return std::move(group).take();
}

Result<std::optional<ParseNode>> Parser::parse_color_argument(bool optional) {
    MORVA_TRY(arg, parse_string_group(optional));
    if (!arg) return std::optional<ParseNode>();
    std::string color(text_util::trim_unicode_white_space(arg->text));
    if (!argument_patterns::is_color(color)) {
        return error::fail_at(fmt::format("Invalid color: '{}'", color), arg->loc);
    }
    if (argument_patterns::is_bare_hex_color(color)) color.insert(color.begin(), '#');
    return std::optional<ParseNode>(ParseNode(mode, ColorToken{std::move(color)}));
}

Result<std::optional<ParseNode>> Parser::parse_url_argument(bool optional) {
    Result<std::optional<Token>> arg = [&] {
        UrlCatcodes url_catcodes(expander.lexer);
        return parse_string_group(optional);
    }();
    if (!arg) return std::unexpected(std::move(arg).error());
    if (!*arg) return std::optional<ParseNode>();
    return std::optional<ParseNode>(ParseNode(mode, Url{std::string((*arg)->text)}));
}

Result<ParseNode> Parser::call_function(std::string_view name, NodeList args,
                                        OptionalArgs optional_args, std::optional<Token> token,
                                        BreakOn break_on) {
    return call_handler(functions::FUNCTIONS.find(name), name, std::move(args),
                        std::move(optional_args), std::move(token), break_on);
}

Result<ParseNode> Parser::call_handler(const FunctionSpec* spec, std::string_view name,
                                       NodeList args, OptionalArgs optional_args,
                                       std::optional<Token> token, BreakOn break_on) {
    if (!spec || !spec->handler) {
        return error::fail(fmt::format("No function handler for {}", name));
    }
    functions::FunctionContext context{name, std::move(token), break_on, *this};
    return spec->handler(context, std::move(args), std::move(optional_args));
}

template <class Finish>
auto Parser::read_group_body(std::optional<Mode> group_mode, Finish&& finish)
    -> decltype(finish(NodeList{})) {
    std::optional<ModeScope> mode_scope;
    if (group_mode) mode_scope.emplace(*this, *group_mode);
    MacroGroup group(*this);
    MORVA_TRY(body, parse_expression(false, "EOF"));
    MORVA_TRY_STATUS(expect("EOF", true));
    return finish(std::move(body));
}

Result<std::optional<ParseNode>> Parser::parse_argument_group(bool optional,
                                                              std::optional<Mode> group_mode) {
    MORVA_TRY(arg, expander.open_argument(optional));
    if (!arg) return std::optional<ParseNode>();
    // An optional argument of one letter or digit, as \sqrt[3] and \smash[t] take, lies on
    // the stack over its "EOF" once scanned: it is built as a required one would be.
    NodeList lone;
    MORVA_TRY(read, read_lone_symbol_argument(group_mode, arg->loc, lone));
    if (read) return std::optional<ParseNode>(std::move(lone.front()));
    return parse_scanned_group(arg->loc, group_mode);
}

// Built in the result in place: every braced argument passes here. The mode is still the
// argument's own, the scope ending only after the return.
Result<std::optional<ParseNode>> Parser::parse_scanned_group(SourceLocation loc,
                                                             std::optional<Mode> group_mode) {
    return read_group_body(group_mode, [&](NodeList body) {
        return Result<std::optional<ParseNode>>(std::in_place, std::in_place, mode,
                                                OrdGroup{std::move(body), std::nullopt}, loc);
    });
}

Status Parser::read_group_argument(std::optional<Mode> group_mode, NodeList& args) {
    MORVA_TRY(on_stack, read_symbols_group_on_stack(group_mode, args));
    if (on_stack) return {};
    MORVA_TRY(arg, expander.open_argument(false));
    if (!arg) return null_argument();
    MORVA_TRY(read, read_lone_symbol_argument(group_mode, arg->loc, args));
    if (read) return {};
    return read_group_body(group_mode, [&](NodeList body) -> Status {
        args.emplace_back(mode, OrdGroup{std::move(body), std::nullopt}, arg->loc);
        return {};
    });
}

namespace {

bool is_ascii_letter_or_digit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The letter or digit that a braced argument read from the input holds alone, as the lexer cuts
// it, one byte before the closing brace whose "EOF" the lexer will cut.
std::optional<Token> lone_symbol_in_input(const morva_lexer::lexer::Lexer& lexer,
                                          SourceLocation loc) {
    if (loc.end != lexer.pos() + 2 || lexer.pos() >= lexer.input().size()) return std::nullopt;
    const auto c = static_cast<unsigned char>(lexer.input()[lexer.pos()]);
    // A plain byte is a token of its own under the catcodes in force (the "}" after it is no
    // combining mark).
    if (!is_ascii_letter_or_digit(c) || !lexer.catcodes().plain(c)) return std::nullopt;
    return Token(lexer.input().substr(lexer.pos(), 1),
                 SourceLocation{lexer.pos(), lexer.pos() + 1});
}

// How many letters and digits, one token each, lie on the stack below `top` over a token `end`:
// an argument whole on the stack, as the TeX that macros and chemistry generate holds its
// arguments. None when another token ends them.
template <std::size_t N>
std::size_t symbols_over(const std::vector<Token>& stack, std::size_t top, const char (&end)[N]) {
    std::size_t count = 0;
    for (std::size_t i = top; i-- > 0;) {
        const std::string_view text = stack[i].text;
        if (text.size() != 1 || !is_ascii_letter_or_digit(static_cast<unsigned char>(text[0]))) {
            return stack[i].is(end) ? count : 0;
        }
        ++count;
    }
    return 0;
}

// The whole of an argument on top of the stack, over its "EOF".
std::size_t symbols_on_stack(const std::vector<Token>& stack) {
    return symbols_over(stack, stack.size(), "EOF");
}

// A braced argument whole on the stack ("\\mathrm{H}"): the letters and digits between a "{" on
// top of the stack and the "}" below them.
std::size_t symbols_in_braces_on_stack(const std::vector<Token>& stack) {
    if (stack.size() < 3 || !stack.back().is("{")) return 0;
    return symbols_over(stack, stack.size() - 1, "}");
}

}  // namespace

Result<bool> Parser::read_symbols_group_on_stack(std::optional<Mode> group_mode, NodeList& args) {
    const std::vector<Token>& stack = expander.stack;
    if (next_token || !expander.fast_lane.open()) return false;
    const std::size_t count = symbols_in_braces_on_stack(stack);
    if (count == 0) return false;
    // The argument's place, from its "{" to its "}", as open_argument gives it.
    const SourceLocation loc{stack.back().loc.start, stack[stack.size() - count - 2].loc.end};
    return take_symbols_on_stack(group_mode, stack.size() - 2, count, count + 2, loc, args);
}

Result<bool> Parser::read_lone_symbol_argument(std::optional<Mode> group_mode, SourceLocation loc,
                                               NodeList& args) {
    // Only an argument of letters or digits that expansion hands on as they are: what
    // parse_expression would make of it is a symbol atom for each, with no script and no
    // ligature.
    if (next_token) return false;
    if (!expander.stack.empty()) return read_symbols_argument_on_stack(group_mode, loc, args);
    const std::optional<Token> symbol = lone_symbol_in_input(expander.lexer, loc);
    const fast_lane::FastLane& lane = expander.fast_lane;
    if (!symbol || !lane.passes(expander.macros, *symbol) || !lane.has_level(*depth)) return false;
    std::optional<ModeScope> mode_scope;
    if (group_mode) mode_scope.emplace(*this, *group_mode);
    const std::optional<morva_font::symbols::Group> group = plain_symbol_group(symbol->text);
    if (!group) return false;
    expander.lexer.skip_bytes(1);
    expander.lexer.lex();  // the "EOF" at the closing brace
    MORVA_TRY_STATUS(count_listed(1));
    NodeList body;
    place_symbol(body, *group, symbol->text, symbol->loc);
    args.emplace_back(mode, OrdGroup{std::move(body), std::nullopt}, loc);
    return true;
}

Result<bool> Parser::read_symbols_argument_on_stack(std::optional<Mode> group_mode,
                                                    SourceLocation loc, NodeList& args) {
    const std::vector<Token>& stack = expander.stack;
    const std::size_t count = symbols_on_stack(stack);
    if (count == 0) return false;
    // The symbols and their "EOF".
    return take_symbols_on_stack(group_mode, stack.size() - 1, count, count + 1, loc, args);
}

Result<bool> Parser::take_symbols_on_stack(std::optional<Mode> group_mode, std::size_t first,
                                           std::size_t count, std::size_t taken, SourceLocation loc,
                                           NodeList& args) {
    std::vector<Token>& stack = expander.stack;
    const fast_lane::FastLane& lane = expander.fast_lane;
    if (!lane.has_level(*depth)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!lane.passes(expander.macros, stack[first - i])) return false;
    }
    std::optional<ModeScope> mode_scope;
    if (group_mode) mode_scope.emplace(*this, *group_mode);
    NodeList body;
    body.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Token& symbol = stack[first - i];
        const std::optional<morva_font::symbols::Group> group = plain_symbol_group(symbol.text);
        if (!group) return false;
        place_symbol(body, *group, symbol.text, symbol.loc);
    }
    MORVA_TRY_STATUS(count_listed(count));
    stack.resize(stack.size() - taken);
    args.emplace_back(mode, OrdGroup{std::move(body), std::nullopt}, loc);
    return true;
}

namespace {

// Whether the tokens on top of the stack below the command, which the caller has compared, are
// the rest of `shape` in reading order: one byte each, "S" standing for a letter or digit.
template <std::size_t N>
bool stack_holds(const std::vector<Token>& stack, const std::array<std::string_view, N>& shape) {
    if (stack.size() < N) return false;
    const std::size_t top = stack.size() - 1;
    for (std::size_t i = 1; i < N; ++i) {
        const std::string_view text = stack[top - i].text;
        if (text.size() != 1) return false;
        const char wanted = shape[i][0];
        const auto c = static_cast<unsigned char>(text[0]);
        if (wanted == 'S' ? !is_ascii_letter_or_digit(c) : text[0] != wanted) return false;
    }
    return true;
}

// Whether every entry of a shape after its command is one byte, as stack_holds reads them.
template <std::size_t N>
constexpr bool one_byte_after_command(const std::array<std::string_view, N>& shape) {
    for (std::size_t i = 1; i < N; ++i) {
        if (shape[i].size() != 1) return false;
    }
    return true;
}

// The rest of "{\vphantom{X}}" and of "{\smash[t]{2}}" once their "{" has been read: the strut
// and the script that chemistry writes around each script of a formula.
constexpr std::array<std::string_view, 5> kVphantomGroup{"\\vphantom", "{", "S", "}", "}"};
constexpr std::array<std::string_view, 8> kSmashGroup{"\\smash", "[", "t", "]", "{", "S", "}", "}"};
static_assert(one_byte_after_command(kVphantomGroup) && one_byte_after_command(kSmashGroup));

// Whether a built-in macro of the process has `name`: what the macro namespace finds for a name
// that no definition the parse made may have.
bool builtin_macro_named(std::string_view name) {
    const name_meanings::Meaning* meaning = name_meanings::find(name);
    return meaning && meaning->builtin_macro && *meaning->builtin_macro;
}

}  // namespace

Result<bool> Parser::read_chemistry_wrapper_group(std::size_t start, NodeSlot& out) {
    const std::vector<Token>& stack = expander.stack;
    if (next_token || stack.empty()) return false;
    const std::string_view command = stack.back().text;
    // The built-in macros are the process's: whether one has the command's name is asked once.
    if (text_is(command, "\\vphantom") && stack_holds(stack, kVphantomGroup)) {
        static const bool builtin = builtin_macro_named(kVphantomGroup[0]);
        return read_wrapper_group(start, kVphantomGroup.size(), builtin, out);
    }
    if (text_is(command, "\\smash") && stack_holds(stack, kSmashGroup)) {
        static const bool builtin = builtin_macro_named(kSmashGroup[0]);
        return read_wrapper_group(start, kSmashGroup.size(), builtin, out);
    }
    return false;
}

Result<bool> Parser::read_wrapper_group(std::size_t start, std::size_t tokens,
                                        bool builtin_macro_named_so, NodeSlot& out) {
    std::vector<Token>& stack = expander.stack;
    const std::size_t n = stack.size();
    const Token& command = stack[n - 1];
    const Token& symbol = stack[n - tokens + 2];
    // The general reader takes levels for the group's expression and its arguments: within
    // reach of the limit it is left to tell the error. The command is the one of the table when
    // no macro has its name: no definition the parse made, and no built-in macro when none of
    // the parse's definitions may have it. A letter or bracket may be a macro's.
    const fast_lane::FastLane& lane = expander.fast_lane;
    const macro_expander::MacroNamespace& macros = expander.macros;
    const auto no_macro_named_so = [&] {
        if (macros.builtin_meanings_for(command.text)) return !builtin_macro_named_so;
        return !macros.has(command.text);
    };
    if (!lane.open() || depth->depth() + 4 > depth->limit() ||
        !lane.passes(macros, command, no_macro_named_so)) {
        return false;
    }
    for (std::size_t i = n - tokens; i < n - 1; ++i) {
        if (!lane.passes(expander.macros, stack[i])) return false;
    }
    const std::optional<morva_font::symbols::Group> group = plain_symbol_group(symbol.text);
    if (!group) return false;
    // Every node the general reader lists: the symbol, the command's node and the letter of an
    // optional argument.
    MORVA_TRY_STATUS(count_listed(tokens == kSmashGroup.size() ? 3 : 2));
    NodeList symbols;
    place_symbol(symbols, *group, symbol.text, symbol.loc);
    ParseNode argument(
        mode, OrdGroup{std::move(symbols), std::nullopt},
        SourceLocation{stack[n - tokens + 3].loc.start, stack[n - tokens + 1].loc.end});
    NodeList body;
    if (tokens == kSmashGroup.size()) {
        body.emplace_back(mode, Smash{std::move(argument), true, false});
    } else {
        body.emplace_back(mode, VPhantom{std::move(argument)});
    }
    const std::size_t end = stack[n - tokens].loc.end;
    stack.resize(n - tokens);
    out.emplace(mode, OrdGroup{std::move(body), std::nullopt}, SourceLocation{start, end});
    return true;
}

Result<std::optional<Token>> Parser::parse_string_group(bool optional) {
    std::string text;
    MORVA_TRY(loc, read_string_group(optional, text));
    if (!loc) return std::optional<Token>();
    return std::optional<Token>(
        Token(expander.arena.keep(text_util::valid_utf8(std::move(text))), *loc));
}

namespace {

// The tokens of a string group pending on the expander's stack that expansion hands on as they
// are, taken straight off it as peek and consume would hand them on one by one: the group of a
// space in a macro's body ("\\mskip{3mu}") lies there whole. Stops at the group's end and
// before any other token, for the general loop to read.
void take_plain_string_tokens(macro_expander::MacroExpander& expander, std::string& text) {
    std::vector<Token>& stack = expander.stack;
    while (!stack.empty()) {
        const Token& top = stack.back();
        if (top.is_eof() || !expander.fast_lane.passes(expander.macros, top)) return;
        text += top.text;
        stack.pop_back();
    }
}

}  // namespace

Result<std::optional<SourceLocation>> Parser::read_string_group(bool optional, std::string& text) {
    MORVA_TRY(arg, expander.open_argument(optional));
    if (!arg) return std::optional<SourceLocation>();
    for (;;) {
        if (!next_token) take_plain_string_tokens(expander, text);
        MORVA_TRY(token, peek());
        const bool end = token->is_eof();
        if (!end) text += token->text;
        consume();
        if (end) break;
    }
    return std::optional<SourceLocation>(arg->loc);
}

namespace {

bool is_ascii_text(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// A size's magnitude ("12", "1.", "1.5", ".5") of at most 15 digits: its digits as an integer
// and the power of ten to divide it by are both exact doubles, so their quotient is the
// correctly rounded value the general reader gives, without its call. None for a longer one.
std::optional<double> short_magnitude(std::string_view magnitude) {
    constexpr std::array<double, 16> kPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    std::size_t count = 0;
    std::size_t fraction = 0;
    bool after_point = false;
    for (const char c : magnitude) {
        if (c == '.') {
            after_point = true;
            continue;
        }
        if (++count > 15) return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (after_point) ++fraction;
    }
    return static_cast<double>(digits) / kPowersOfTen[fraction];
}

// The value of a matched size: magnitudes too large for a double read as infinity.
double size_number(const argument_patterns::SizeValue& value) {
    if (const std::optional<double> magnitude = short_magnitude(value.magnitude)) {
        return value.sign == "-" ? -*magnitude : *magnitude;
    }
    std::string digits(value.sign);
    digits += value.magnitude;
    return number_text::parse_decimal(digits).value_or(0.0);
}

struct PlainSize {
    double number;
    std::string_view unit;
};

// A size in its commonest shape, the whole text an optional sign, a magnitude of at most 15
// digits and a two-letter unit with no spaces between ("1em", "-3mu", ".5ex"): read in one pass
// to the value and unit that find_size_value and size_number give it. None for any other text,
// which they read.
std::optional<PlainSize> plain_size(std::string_view text) {
    constexpr std::array<double, 16> kPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const auto is_lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const std::size_t n = text.size();
    if (n < 3 || !is_lower(text[n - 1]) || !is_lower(text[n - 2])) return std::nullopt;
    std::string_view magnitude = text.substr(0, n - 2);
    const bool negative = magnitude.front() == '-';
    if (negative || magnitude.front() == '+') magnitude.remove_prefix(1);
    std::uint64_t digits = 0;
    std::size_t count = 0;
    std::size_t fraction = 0;
    bool after_point = false;
    for (const char c : magnitude) {
        if (c == '.' && !after_point) {
            after_point = true;
            continue;
        }
        if (c < '0' || c > '9' || ++count > 15) return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (after_point) ++fraction;
    }
    if (count == 0) return std::nullopt;
    const double number = static_cast<double>(digits) / kPowersOfTen[fraction];
    return PlainSize{negative ? -number : number, text.substr(n - 2)};
}

// The tokens of a size that lie on the stack and that expansion hands on as they are, taken
// straight off it as peek and consume would hand them on one by one, while the size takes them:
// a size that chemistry generates ("\\mkern6mu ") lies there whole. Stops before any other
// token, which the caller's general loop then reads as it would have.
bool take_plain_size_tokens(macro_expander::MacroExpander& expander,
                            argument_patterns::SizeTokenMatcher& matcher, std::string& text,
                            SourceLocation& last) {
    std::vector<Token>& stack = expander.stack;
    bool took = false;
    while (!stack.empty()) {
        const Token& top = stack.back();
        if (top.is_eof() || !expander.fast_lane.passes(expander.macros, top) ||
            !matcher.feed(top.text)) {
            break;
        }
        text += top.text;
        last = top.loc;
        took = true;
        stack.pop_back();
    }
    return took;
}

// A braced size that lies whole on the stack, its tokens ones that expansion hands on as they
// are ("\\mskip{3mu}" in a macro's body): its text and its place, from "{" to "}", taken off at
// once as read_string_group would take them. None, with the stack untouched, for any other.
std::optional<SourceLocation> take_braced_size_on_stack(macro_expander::MacroExpander& expander,
                                                        std::string& text) {
    std::vector<Token>& stack = expander.stack;
    if (!expander.fast_lane.open() || stack.size() < 2 || !stack.back().is("{")) {
        return std::nullopt;
    }
    for (std::size_t close = stack.size() - 1; close-- > 0;) {
        const Token& token = stack[close];
        if (token.is("}")) {
            for (std::size_t i = stack.size() - 1; i-- > close + 1;) text += stack[i].text;
            const SourceLocation loc{stack.back().loc.start, token.loc.end};
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(close), stack.end());
            return loc;
        }
        if (token.is("{") || token.is_eof() || !expander.fast_lane.passes(expander.macros, token)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Whether the general reader would hand `token`, pending on the stack, on as it is: told at
// once for most tokens, and for a control sequence from whether some macro has its name.
bool passes_as_it_is(const macro_expander::MacroExpander& expander, const Token& token) {
    if (expander.fast_lane.passes(expander.macros, token)) return true;
    return expander.fast_lane.open() && !token.treat_as_relax && !token.is_eof() &&
           (token.noexpand || !expander.names_macro(token.text));
}

// An unbraced size whose tokens lie on the stack, followed there by a token that ends it and
// that expansion hands on as it is (the "\\relax" of "\\hskip1em\\relax", what follows
// chemistry's "\\mkern6mu "): its text and its place taken off at once, the token after it left
// on the stack, as read_size_text would read them with that token as its lookahead. None, with
// the stack untouched, where the size might go on past the stack or through an expansion.
std::optional<SourceLocation> take_ended_size_on_stack(macro_expander::MacroExpander& expander,
                                                       std::string& text) {
    const std::vector<Token>& stack = expander.stack;
    argument_patterns::SizeTokenMatcher matcher;
    for (std::size_t end = stack.size(); end-- > 0;) {
        const Token& token = stack[end];
        if (!passes_as_it_is(expander, token)) return std::nullopt;
        if (!token.is_eof() && matcher.feed(token.text)) continue;
        if (end + 1 == stack.size()) return std::nullopt;
        for (std::size_t i = stack.size(); i-- > end + 1;) text += stack[i].text;
        const SourceLocation loc{stack.back().loc.start, stack[end + 1].loc.end};
        expander.stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(end + 1), stack.end());
        return loc;
    }
    return std::nullopt;
}

// The measurement of a size's text of the commonest shape (plain_size), with any spaces after
// it that the matcher took too: the value and unit find_size_value and size_number give it.
// None for any other text, which size_of_text reads in general.
std::optional<Measurement> plain_measurement(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const std::optional<PlainSize> plain = plain_size(text);
    if (!plain || !is_unit(plain->unit)) return std::nullopt;
    return Measurement{plain->number, std::string(plain->unit)};
}

// The size that a size argument's text gives, or the error that it is none: blank, read as
// "0pt", when a required argument is empty.
Result<Size> size_of_text(std::string text, SourceLocation loc, bool optional) {
    bool is_blank = false;
    if (!optional && text.empty()) {
        text = "0pt";
        is_blank = true;
    }
    if (std::optional<Measurement> plain = plain_measurement(text)) {
        return Size{std::move(*plain), is_blank};
    }
    const auto value = argument_patterns::find_size_value(text);
    // A magnitude too large for a double would flow on as infinity; it is as unusable as text
    // that is no size at all.
    std::optional<double> number;
    if (value) number = size_number(*value);
    if (!value || !std::isfinite(*number)) {
        return error::fail_at(fmt::format("Invalid size: '{}'", text), loc);
    }
    if (!is_unit(value->unit)) {
        return error::fail_at(fmt::format("Invalid unit: '{}'", value->unit), loc);
    }
    return Size{Measurement{*number, std::string(value->unit)}, is_blank};
}

// A body of a built-in macro that is a kern command and its size, braced or followed by \relax
// ("\\mskip{3mu}" of \, in math mode, "\\hskip1em\\relax" of \quad): the tokens after the
// command in stack order, as its expansion pushes them, and the size the general reader makes of
// them.
struct BuiltinSpace {
    const char* command = nullptr;  // where the command's text lies in the body
    std::span<const Token> rest;    // the last first; \relax, when there is one, at the front
    Measurement size;
};

// The space of a built-in body in stack order, or none for a body of any other shape: a size of
// one-byte ASCII tokens, as a size the matcher takes whole before \relax, that gives its value
// without an error.
std::optional<BuiltinSpace> builtin_space(const StackTokens& body) {
    const std::vector<Token>& raw = body.raw();
    if (raw.size() < 3) return std::nullopt;
    const FunctionSpec* command = functions::FUNCTIONS.find(raw.back().text);
    if (!command || command->handler != &functions::kern::handle_kern) return std::nullopt;
    const std::span<const Token> rest(raw.data(), raw.size() - 1);
    const bool braced = rest.back().is("{");
    if (braced ? !rest.front().is("}") : !rest.front().is("\\relax")) return std::nullopt;
    std::string text;
    argument_patterns::SizeTokenMatcher matcher;
    for (std::size_t i = rest.size() - (braced ? 1 : 0); i-- > 1;) {
        const std::string_view byte = rest[i].text;
        if (byte.size() != 1 || byte == "{" || byte == "}" || !is_ascii_text(byte)) {
            return std::nullopt;
        }
        if (!braced && !matcher.feed(byte)) return std::nullopt;
        text += byte;
    }
    Result<Size> size = size_of_text(std::move(text), SourceLocation{}, false);
    if (!size) return std::nullopt;
    return BuiltinSpace{raw.back().text.data(), rest, std::move(size->value)};
}

// The spaces of every built-in macro without parameters whose body, or either of whose mode's
// branches, is such a body, ordered by where their command's text lies; built on first use.
const std::vector<BuiltinSpace>& builtin_spaces() {
    static const std::vector<BuiltinSpace> spaces = [] {
        std::vector<BuiltinSpace> found;
        for (const auto& [name, macro] : macro_expander::builtins()) {
            const auto* text = std::get_if<macro_expander::TextBody>(&macro->body);
            if (!text || text->num_args != 0) continue;
            for (const StackTokens* body :
                 {&text->tokens, text->branches ? &text->branches->text_mode : nullptr,
                  text->branches ? &text->branches->math_mode : nullptr}) {
                if (!body) continue;
                if (std::optional<BuiltinSpace> space = builtin_space(*body)) {
                    found.push_back(std::move(*space));
                }
            }
        }
        std::sort(found.begin(), found.end(), [](const BuiltinSpace& a, const BuiltinSpace& b) {
            return std::less<>()(a.command, b.command);
        });
        return found;
    }();
    return spaces;
}

// The built-in space whose command `command` is, its tokens after it still on top of the stack
// as its expansion pushed them and all of them tokens that expansion hands on as they are (the
// \relax aside, which the caller asks about); null for any other.
const BuiltinSpace* builtin_space_on_stack(const macro_expander::MacroExpander& expander,
                                           const Token& command) {
    const std::vector<BuiltinSpace>& spaces = builtin_spaces();
    const char* const at = command.text.data();
    const auto found = std::lower_bound(
        spaces.begin(), spaces.end(), at,
        [](const BuiltinSpace& space, const char* p) { return std::less<>()(space.command, p); });
    if (found == spaces.end() || found->command != at) return nullptr;
    const std::vector<Token>& stack = expander.stack;
    const std::span<const Token> rest = found->rest;
    if (stack.size() < rest.size()) return nullptr;
    const Token* top = stack.data() + (stack.size() - rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const Token& token = top[i];
        if (token.text.data() != rest[i].text.data() || token.text.size() != rest[i].text.size() ||
            token.noexpand || token.treat_as_relax) {
            return nullptr;
        }
        if (token.text.size() == 1 && !expander.fast_lane.passes(expander.macros, token)) {
            return nullptr;
        }
    }
    return &*found;
}

// Whether some macro has the name \relax: asked of the definitions the parse made only when one
// of them may have it.
bool relax_is_macro(const macro_expander::MacroExpander& expander) {
    static const bool built_in = macro_expander::BUILTINS.find("\\relax") != nullptr;
    if (expander.macros.process_builtin_in_force("\\relax")) return built_in;
    return expander.names_macro("\\relax");
}

}  // namespace

Result<std::optional<SourceLocation>> Parser::read_size_text(bool optional, std::string& text) {
    expander.consume_spaces();
    if (optional || expander.future().text == "{") {
        std::optional<SourceLocation> loc;
        if (!optional && !next_token) loc = take_braced_size_on_stack(expander, text);
        if (!loc) {
            MORVA_TRY(read, read_string_group(optional, text));
            loc = read;
        }
        // As parse_string_group would have made it; ASCII, most sizes, is valid already.
        if (loc && !is_ascii_text(text)) text = text_util::valid_utf8(std::move(text));
        return loc;
    }
    MORVA_TRY(first, peek());
    // A token's text views the input or a text that outlives the parse's tokens.
    const std::string_view first_text = first->text;
    const SourceLocation start = first->loc;
    SourceLocation last = start;
    argument_patterns::SizeTokenMatcher matcher;
    bool any = false;
    for (;;) {
        if (!next_token && take_plain_size_tokens(expander, matcher, text, last)) {
            any = true;
        }
        MORVA_TRY(token, peek());
        if (token->is_eof() || !matcher.feed(token->text)) break;
        text += token->text;
        last = token->loc;
        any = true;
        consume();
    }
    if (!any) {
        return error::fail_at(fmt::format("Invalid {}: '{}'", "size", first_text), start);
    }
    return std::optional<SourceLocation>(SourceLocation{start.start, last.end});
}

// The size's text is read into a local string rather than kept in the parse's arena as a
// token's: only the node made from it outlives this call.
Result<std::optional<ParseNode>> Parser::parse_size_group(bool optional) {
    std::string text;
    MORVA_TRY(loc, read_size_text(optional, text));
    if (!loc) return std::optional<ParseNode>();
    MORVA_TRY(size, size_of_text(std::move(text), *loc, optional));
    return std::optional<ParseNode>(ParseNode(mode, std::move(size)));
}

Result<bool> Parser::take_kern_on_stack(const FunctionSpec& spec, BreakOn break_on, NodeSlot& out) {
    std::vector<Token>& stack = expander.stack;
    if (stack.empty() || !expander.fast_lane.open() ||
        !(mode == Mode::Math ? spec.allowed_in_math : spec.allowed_in_text)) {
        return false;
    }
    if (const BuiltinSpace* space = builtin_space_on_stack(expander, *next_token)) {
        // The expression passes over a \relax after the kern at once when no macro has its name
        // and the expression does not end there, and no script can follow the kern then.
        const bool relax_after = space->rest.front().is("\\relax");
        if (relax_after && (relax_is_macro(expander) || (break_on && *break_on == "\\relax"))) {
            return false;
        }
        stack.erase(stack.end() - static_cast<std::ptrdiff_t>(space->rest.size()), stack.end());
        consume();
        out.emplace(mode, Kern{space->size});
        if (!relax_after) MORVA_TRY_STATUS(finish_atom(out));
        return true;
    }
    // The general reader drops these first too.
    while (!stack.empty() && stack.back().is(" ")) stack.pop_back();
    std::string text;
    std::optional<SourceLocation> loc;
    if (!stack.empty() && stack.back().is("{")) {
        loc = take_braced_size_on_stack(expander, text);
        // As parse_string_group would have made it; ASCII, most sizes, is valid already.
        if (loc && !is_ascii_text(text)) text = text_util::valid_utf8(std::move(text));
    } else {
        loc = take_ended_size_on_stack(expander, text);
    }
    if (!loc) return false;
    consume();
    MORVA_TRY(size, size_of_text(std::move(text), *loc, false));
    out.emplace(mode, Kern{std::move(size.value)});
    MORVA_TRY_STATUS(finish_atom(out));
    return true;
}

Result<NodeList> Parser::subparse(StackTokens tokens) {
    std::optional<Token> saved = std::move(next_token);
    next_token.reset();
    expander.push_token(Token("}", SourceLocation{0, 0}));
    expander.push_tokens(std::move(tokens));
    Result<NodeList> body = [&]() -> Result<NodeList> {
        MORVA_ENTER_DEPTH(guard, depth);
        return parse_expression_impl(false, std::nullopt);
    }();
    if (!body) return body;
    MORVA_TRY_STATUS(expect("}", true));
    next_token = std::move(saved);
    return body;
}

}  // namespace morva_parser::parser
