#include "morva-parser/src/macro_expander.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <span>

#include "morva-font/src/symbols.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/macro_expander/native_macros.hpp"
#include "morva-parser/src/macro_expander/template.hpp"

namespace morva_parser::macro_expander {

using morva_lexer::lexer::kCatcodeActive;
using morva_lexer::token::text_is;

namespace {

// Tokens of a typical argument: the first reservation of the argument and stack buffers.
constexpr std::size_t kArgumentTokens = 16;

constexpr const char* kMismatch = "Use of the macro doesn't match its definition";

bool is_brace(std::string_view text) {
    return text == "{" || text == "}";
}

// Whether the tokens read so far end with the delimiter. A brace never delimits: the tokens
// around it would lose their balance.
bool ends_with(const std::vector<Token>& read, std::span<const std::string_view> delimiter) {
    if (read.size() < delimiter.size()) return false;
    const std::size_t from = read.size() - delimiter.size();
    for (std::size_t i = 0; i < delimiter.size(); ++i) {
        const std::string_view text = read[from + i].text;
        if (is_brace(text) || text != delimiter[i]) return false;
    }
    return true;
}

// Whether the first token opens a group that the last one closes.
bool is_one_group(const std::vector<Token>& tokens) {
    if (tokens.size() < 2 || !tokens.front().is("{") || !tokens.back().is("}")) return false;
    std::size_t depth = 0;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].is("{")) ++depth;
        if (tokens[i].is("}") && --depth == 0) return false;
    }
    return true;
}

}  // namespace

std::size_t text_parameter_count(std::string_view text) {
    if (text.find('#') == std::string_view::npos) return 0;
    std::vector<std::string_view> texts;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find("##", from);
        if (at == std::string_view::npos) {
            texts.push_back(text.substr(from));
            break;
        }
        texts.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    std::size_t n = 0;
    for (;;) {
        std::string reference = std::to_string(n + 1);
        reference.insert(reference.begin(), '#');
        const bool found = std::any_of(texts.begin(), texts.end(), [&](std::string_view each) {
            return each.find(reference) != std::string_view::npos;
        });
        if (!found) return n;
        ++n;
    }
}

MacroExpander::MacroExpander(std::string_view input, ExpansionBudget budget_,
                             DepthHandle depth_state_, const MacroMap* builtin_macros)
    : lexer(input),
      macros(builtin_macros),
      budget(std::move(budget_)),
      depth_state(std::move(depth_state_)) {}

void MacroExpander::push_tokens(StackTokens tokens) {
    std::vector<Token>& list = tokens.raw();
    if (stack.empty()) {
        stack = std::move(list);
        return;
    }
    stack.insert(stack.end(), std::make_move_iterator(list.begin()),
                 std::make_move_iterator(list.end()));
}

void MacroExpander::consume_spaces() {
    while (future().is(" ")) stack.pop_back();
}

Status MacroExpander::count_expansion() {
    if (expansions == UINT64_MAX) return error::fail("Too many expansions");
    const std::uint64_t before = expansions++;
    budget.set_macro_calls(expansions);
    if (before >= max_expand) {
        return error::fail(
            "Too many expansions: infinite loop or need to increase maxExpand setting");
    }
    return {};
}

const StackTokens* MacroExpander::fixed_expansion(const StoredMacro& macro) {
    if (const auto* text = std::get_if<TextBody>(&macro.body)) {
        return text->num_args == 0 ? &text->tokens : nullptr;
    }
    if (const auto* tokens = std::get_if<TokensBody>(&macro.body)) {
        return tokens->num_args == 0 && tokens->delimiters.empty() ? &tokens->tokens : nullptr;
    }
    return nullptr;
}

// A body without parameters is copied straight onto the stack once it is paid for: a text as a
// template would charge it, a token list at its stored cost.
Status MacroExpander::push_fixed_expansion(const StoredMacro& macro, const StackTokens& tokens) {
    const auto* text = std::get_if<TextBody>(&macro.body);
    const auto charged = text ? budget.charge(text->literal_cost, "macro replacement")
                              : budget.charge(macro.cost, "token macro body");
    if (!charged) return std::unexpected(charged.error().to_parse_error());
    stack.insert(stack.end(), tokens.raw().begin(), tokens.raw().end());
    return {};
}

Result<StackTokens> MacroExpander::expand_macro(const StoredMacro& macro) {
    if (const auto* text = std::get_if<TextBody>(&macro.body)) {
        MORVA_TRY(args, consume_args(text->num_args));
        // The body's tokens, lexed once when it was made, are the ones its text lexes to.
        return templates::expand({&text->tokens, text->num_args}, std::move(args), budget);
    }
    if (const auto* tokens = std::get_if<TokensBody>(&macro.body)) {
        MORVA_TRY(args, tokens->delimiters.empty() ? consume_args(tokens->num_args)
                                                   : consume_delimited_args(*tokens));
        return templates::expand({&tokens->tokens, tokens->num_args}, std::move(args), budget);
    }
    return std::get<FunctionBody>(macro.body).function(*this);
}

bool MacroExpander::expands(std::string_view name, const StoredMacro& macro) const {
    // A single character names a macro only while its catcode makes it one: with the standard
    // list "~" expands and "%" does not.
    if (std::holds_alternative<FunctionBody>(macro.body) || name.size() != 1) return true;
    const auto code = lexer.catcode(static_cast<unsigned char>(name[0]));
    return !code || *code == kCatcodeActive || *code == 0;
}

Status MacroExpander::push_expansion(const StoredMacro& macro) {
    MORVA_TRY_STATUS(count_expansion());
    if (const StackTokens* fixed = fixed_expansion(macro)) {
        return push_fixed_expansion(macro, *fixed);
    }
    MORVA_TRY(expansion, expand_macro(macro));
    push_tokens(std::move(expansion));
    return {};
}

Status MacroExpander::push_expansion_expanding_on(const StoredMacro& macro) {
    const auto* text = std::get_if<TextBody>(&macro.body);
    if (text && text->branches) return push_mode_branch(*text);
    return push_expansion(macro);
}

Status MacroExpander::push_mode_branch(const TextBody& text) {
    MORVA_TRY_STATUS(count_expansion());
    if (auto charged = budget.charge(text.literal_cost, "macro replacement"); !charged) {
        return std::unexpected(charged.error().to_parse_error());
    }
    // Where \TextOrMath would not expand as the native, or its count would fail, the text is
    // pushed whole, for the next step to meet it as it would have.
    if (expansions >= max_expand || !text_or_math_in_force()) {
        stack.insert(stack.end(), text.tokens.raw().begin(), text.tokens.raw().end());
        return {};
    }
    MORVA_TRY_STATUS(count_expansion());
    const StackTokens& branch =
        mode == Mode::Text ? text.branches->text_mode : text.branches->math_mode;
    stack.insert(stack.end(), branch.raw().begin(), branch.raw().end());
    return {};
}

bool MacroExpander::text_or_math_in_force() const {
    constexpr std::string_view kName = "\\TextOrMath";
    const auto is_native = [](const StoredMacro* macro) {
        const auto* function = macro ? std::get_if<FunctionBody>(&macro->body) : nullptr;
        return function && function->function == &natives::text_or_math;
    };
    if (macros.process_builtin_in_force(kName)) {
        static const bool process_native = is_native(BUILTINS.find(kName).get());
        return process_native;
    }
    return is_native(macros.find(kName));
}

Result<bool> MacroExpander::expand_once() {
    name_meanings::KnownMeaning known;
    return expand_top(false, known);
}

Result<bool> MacroExpander::expand_top(bool expanding_on, name_meanings::KnownMeaning& known) {
    const Token& top = future();
    if (top.noexpand || !macros.may_define(top.text)) return false;
    // A definition the parse made is held for the whole expansion: a native may redefine its
    // own name.
    SharedMacro held;
    const StoredMacro* macro = find_for_expansion(top.text, held, known);
    if (!macro || !expands(top.text, *macro)) return false;
    stack.pop_back();
    MORVA_TRY_STATUS(expanding_on ? push_expansion_expanding_on(*macro) : push_expansion(*macro));
    return true;
}

Result<Token> MacroExpander::expand_next_token(name_meanings::KnownMeaning& known) {
    // Most tokens come straight from the lexer and name no macro: they bypass the stack. One
    // that does is expanded at once with the definition found here.
    if (stack.empty()) {
        Token token = lexer.lex();
        if (!macros.may_define(token.text)) return token;
        SharedMacro held;
        const StoredMacro* macro = find_for_expansion(token.text, held, known);
        if (!macro || !expands(token.text, *macro)) return token;
        MORVA_TRY_STATUS(push_expansion_expanding_on(*macro));
    }
    // Expands the top token until it is one that does not expand, each looked up once.
    for (;;) {
        MORVA_TRY(expanded, expand_top(true, known));
        if (!expanded) break;
    }
    Token token = std::move(stack.back());
    stack.pop_back();
    if (token.treat_as_relax) {
        if (auto charged = budget.charge(expansion_budget::Cost{0, 6, 0}, "text copy"); !charged) {
            return std::unexpected(charged.error().to_parse_error());
        }
        token.text = "\\relax";
    }
    return token;
}

Result<StackTokens> MacroExpander::expand_tokens(StackTokens tokens) {
    std::optional<stack_safety::DepthGuard> guard;
    if (expand_tokens_level > 0) {
        MORVA_TRY(level, stack_safety::DepthGuard::enter(depth_state));
        guard.emplace(std::move(level));
    }
    // Whatever happens, the stack that was set aside comes back and the level drops again.
    struct Restore {
        MacroExpander& expander;
        std::vector<Token> saved;
        ~Restore() {
            expander.stack = std::move(saved);
            --expander.expand_tokens_level;
        }
    };
    ++expand_tokens_level;
    // What follows the list is read from the stack set aside: none of it may stay in the input.
    take_ended_groups_onto_stack();
    Restore restore{*this, std::move(stack)};
    stack = std::move(tokens).take();

    std::vector<Token> out;
    name_meanings::KnownMeaning known;
    while (!stack.empty()) {
        MORVA_TRY(expanded, expand_top(true, known));
        if (expanded) continue;
        Token token = pop_token();
        if (token.is_eof()) break;
        // What is expanded now must mean something now: a name defined only later cannot be
        // part of the expansion.
        if (!token.noexpand && token.text.size() > 1 && token.text.starts_with('\\') &&
            !is_defined(token.text)) {
            return error::fail_at(fmt::format("Undefined control sequence: {}", token.text),
                                  token.loc);
        }
        out.push_back(std::move(token));
    }
    return StackTokens::from_reading(ReadingTokens(std::move(out)));
}

Status MacroExpander::read_arg(std::optional<std::string_view> delimiter, Token& start, Token& end,
                               std::vector<Token>* kept) {
    MORVA_TRY_STATUS(read_arg_tokens(delimiter, start, end, [kept](Token&& token) {
        if (kept) kept->push_back(std::move(token));
    }));
    if (delimiter && start.is("{") && kept->size() >= 2 && kept->back().is("}")) {
        kept->pop_back();
        kept->erase(kept->begin());
    }
    return {};
}

Status MacroExpander::consume_arg_each(morva_lexer::token::TokenSink& sink) {
    Token start;
    Token end;
    return read_arg_tokens(std::nullopt, start, end, [&sink](Token&& token) { sink.take(token); });
}

std::optional<std::string_view> MacroExpander::braced_input_argument() {
    consume_spaces();
    // With the brace alone on the stack, reading the argument pops it and goes on in the lexer.
    if (!fast_lane.open() || stack.size() != 1 || !stack.back().is("{")) return std::nullopt;
    const std::optional<std::size_t> close = lexer.closing_brace();
    if (!close) return std::nullopt;
    return lexer.input().substr(lexer.pos(), *close - lexer.pos());
}

void MacroExpander::skip_braced_input_argument(std::string_view bytes) {
    stack.pop_back();
    lexer.skip_bytes(bytes.size() + 1);  // and the closing brace
}

template <class Keep>
Status MacroExpander::read_arg_tokens(std::optional<std::string_view> delimiter, Token& start,
                                      Token& end, Keep&& keep) {
    if (!delimiter) consume_spaces();
    start = future();
    // The braces around an undelimited argument are not part of it: they are left out as they
    // are read instead of being cut off the front of the list afterwards.
    const bool braced = !delimiter && start.is("{");
    std::size_t depth = 0;
    for (bool first = true;; first = false) {
        // The top of the stack, or straight from the lexer once the stack is empty: most
        // arguments are read from the input, and their tokens need not pass through the stack.
        Token token = stack.empty() ? lexer.lex() : pop_token();
        if (token.is_eof()) {
            return error::fail_at("Unexpected end of input in a macro argument", token.loc);
        }
        const std::string_view text = token.text;
        if (text_is(text, "}")) {
            if (depth == 0) return error::fail_at("Extra }", token.loc);
            --depth;
        } else if (text_is(text, "{")) {
            ++depth;
        }
        if (!delimiter) {
            const bool done = depth == 0;
            if (done) end = token;
            if (!(braced && (first || done))) keep(std::move(token));
            if (done) break;
        } else if (depth == 0 && text == *delimiter) {
            end = std::move(token);
            break;
        } else {
            keep(std::move(token));
        }
    }
    return {};
}

Result<MacroArg> MacroExpander::consume_arg(const std::vector<std::string_view>& delimiters) {
    const std::optional<std::string_view> delimiter =
        delimiters.empty() ? std::nullopt : std::optional<std::string_view>(delimiters.back());
    MacroArg arg;
    std::vector<Token> kept;
    kept.reserve(kArgumentTokens);
    MORVA_TRY_STATUS(read_arg(delimiter, arg.start, arg.end, &kept));
    arg.tokens = StackTokens::from_reading(ReadingTokens(std::move(kept)));
    return arg;
}

Result<std::vector<StackTokens>> MacroExpander::consume_args(std::size_t count) {
    std::vector<StackTokens> args;
    // Not reserved up front: a count comes from the input, and every argument needs input.
    for (std::size_t i = 0; i < count; ++i) {
        MORVA_TRY(arg, consume_arg());
        args.push_back(std::move(arg.tokens));
    }
    return args;
}

// Arguments of macros whose parameter text holds more than parameters, as TeX reads them:
// \def\pair(#1,#2){...} must be used as \pair(a,b).
Result<std::vector<StackTokens>> MacroExpander::consume_delimited_args(const TokensBody& body) {
    for (const std::string_view expected : body.delimiters.front()) {
        const Token token = pop_token();
        if (token.text != expected || is_brace(token.text)) return error::fail(kMismatch);
    }
    std::vector<StackTokens> args;
    for (std::size_t i = 0; i < body.num_args; ++i) {
        const std::vector<std::string_view>& delimiter = body.delimiters[i + 1];
        if (delimiter.empty()) {
            MORVA_TRY(arg, consume_arg());
            args.push_back(std::move(arg.tokens));
            continue;
        }
        // Up to the first place where the delimiter follows outside every group of the
        // argument's own; the end of the input or of the group around the use comes first
        // when the use lacks it.
        std::vector<Token> read;
        std::size_t depth = 0;
        while (depth > 0 || !ends_with(read, delimiter)) {
            Token token = pop_token();
            if (token.is_eof() || (token.is("}") && depth == 0)) return error::fail(kMismatch);
            if (token.is("{")) ++depth;
            if (token.is("}")) --depth;
            read.push_back(std::move(token));
        }
        read.resize(read.size() - delimiter.size());
        // As in TeX, braces around the whole argument are not part of it.
        if (is_one_group(read)) {
            read.pop_back();
            read.erase(read.begin());
        }
        args.push_back(StackTokens::from_reading(ReadingTokens(std::move(read))));
    }
    return args;
}

Result<StackTokens> MacroExpander::consume_args_keeping(std::size_t count, std::size_t keep) {
    std::vector<Token> kept;
    for (std::size_t i = 0; i < count; ++i) {
        // An argument that lies whole on the stack, as the arguments in a macro's own body do,
        // is cut off it at once: its tokens, in stack order already, are the ones read_arg would
        // pop one by one.
        consume_spaces();
        if (const std::optional<std::size_t> close = fast_lane.argument_on_stack(stack)) {
            const auto closing = stack.begin() + static_cast<std::ptrdiff_t>(*close);
            if (i == keep) {
                kept.assign(std::make_reverse_iterator(stack.end() - 1),
                            std::make_reverse_iterator(closing + 1));
            }
            stack.erase(closing, stack.end());
            continue;
        }
        Token start;
        Token end;
        if (i == keep) {
            kept.reserve(kArgumentTokens);
            MORVA_TRY_STATUS(read_arg(std::nullopt, start, end, &kept));
        } else {
            MORVA_TRY_STATUS(read_arg(std::nullopt, start, end, nullptr));
        }
    }
    return StackTokens::from_reading(ReadingTokens(std::move(kept)));
}

std::optional<Token> MacroExpander::mark_argument_in_place() {
    consume_spaces();
    return mark_argument_in_place_past_spaces();
}

std::optional<Token> MacroExpander::mark_argument_in_place_past_spaces() {
    const std::optional<std::size_t> close = fast_lane.argument_on_stack(stack);
    if (!close) return std::nullopt;
    const SourceLocation end = stack[*close].loc;
    stack[*close] = Token("EOF", end);
    const SourceLocation start = pop_token().loc;
    return Token("", SourceLocation{start.start, end.end});
}

std::optional<Token> MacroExpander::end_argument_in_input() {
    consume_spaces();
    if (!fast_lane.open() || stack.size() != 1 || !stack.back().is("{")) return std::nullopt;
    const std::optional<std::size_t> close = lexer.closing_brace();
    if (!close || !lexer.end_group_at(*close)) return std::nullopt;
    const std::size_t start = stack.back().loc.start;
    stack.pop_back();
    return Token("", SourceLocation{start, *close + 1});
}

Result<std::optional<Token>> MacroExpander::open_argument(bool optional) {
    if (optional) return scan_argument(true);
    if (std::optional<Token> in_input = end_argument_in_input()) return in_input;
    // The blanks before the argument are gone already: an argument that lies whole on the
    // stack, as chemistry's and the macros' arguments do, is marked without the setting up of
    // the general reading.
    if (std::optional<Token> in_place = mark_argument_in_place_past_spaces()) return in_place;
    return read_argument_onto_stack(false);
}

void MacroExpander::take_ended_groups_onto_stack() {
    if (!lexer.in_ended_group()) return;
    std::vector<Token> rest;
    while (lexer.in_ended_group()) rest.push_back(lexer.lex());
    std::reverse(rest.begin(), rest.end());
    rest.insert(rest.end(), std::make_move_iterator(stack.begin()),
                std::make_move_iterator(stack.end()));
    stack = std::move(rest);
}

Result<std::optional<Token>> MacroExpander::scan_argument(bool optional) {
    if (!optional) {
        if (std::optional<Token> in_place = mark_argument_in_place()) return in_place;
    }
    return read_argument_onto_stack(optional);
}

Result<std::optional<Token>> MacroExpander::read_argument_onto_stack(bool optional) {
    SourceLocation start;
    Token first;
    Token last;
    arg_tokens_.clear();
    if (arg_tokens_.capacity() == 0) arg_tokens_.reserve(kArgumentTokens);
    if (optional) {
        consume_spaces();
        if (future().text != "[") return std::optional<Token>();
        start = pop_token().loc;
        MORVA_TRY_STATUS(read_arg("]", first, last, &arg_tokens_));
    } else {
        MORVA_TRY_STATUS(read_arg(std::nullopt, first, last, &arg_tokens_));
        start = first.loc;
    }
    if (stack.empty()) {
        // The argument is all the stack will hold: the list read becomes the stack, turned
        // around in place, instead of being copied (a long argument is megabytes of tokens), and
        // the stack's room is kept for the next argument.
        arg_tokens_.push_back(Token("EOF", last.loc));
        std::reverse(arg_tokens_.begin(), arg_tokens_.end());
        std::swap(stack, arg_tokens_);
        return std::optional<Token>(Token("", SourceLocation{start.start, last.loc.end}));
    }
    // Room for the argument and the tokens it will expand to, so that the stack does not grow
    // a token at a time from empty in every parse.
    const std::size_t needed = std::max(stack.size() + arg_tokens_.size() + 1, kArgumentTokens);
    if (stack.capacity() < needed) stack.reserve(std::max(needed, 2 * stack.capacity()));
    push_token(Token("EOF", last.loc));
    // Stack order: the argument's first token goes on top.
    stack.insert(stack.end(), arg_tokens_.rbegin(), arg_tokens_.rend());
    return std::optional<Token>(Token("", SourceLocation{start.start, last.loc.end}));
}

bool MacroExpander::is_defined(std::string_view name) const {
    using morva_font::symbols::get_symbol;
    return macros.has(name) || functions::FUNCTIONS.contains(name) ||
           get_symbol(name, Mode::Math) || get_symbol(name, Mode::Text) || name == "^" ||
           name == "_" || name == "\\limits" || name == "\\nolimits";
}

bool MacroExpander::is_expandable(std::string_view name) const {
    if (macros.has(name)) return true;
    const functions::FunctionSpec* spec = functions::FUNCTIONS.find(name);
    return spec != nullptr && !spec->primitive;
}

void MacroExpander::set_text_macro(std::string_view name, std::string text) {
    macros.set_shared(name, make_macro(TextBody{arena.keep(std::move(text))}));
}

void MacroExpander::set_macro_global(std::string_view name, MacroBody body) {
    macros.set_global(name, make_macro(std::move(body)));
}

Result<StackTokens> MacroExpander::lex_string_to_stack_tokens(std::string_view text,
                                                              const ExpansionBudget& budget) {
    Lexer lexer(text);
    std::vector<Token> tokens;
    for (;;) {
        const morva_lexer::lexer::Span span = lexer.next_span();
        if (span.eof) break;
        if (auto charged = budget.charge(expansion_budget::Cost{1, span.text.size(), 0},
                                         "generated text lexer");
            !charged) {
            return std::unexpected(charged.error().to_parse_error());
        }
        tokens.emplace_back(span.text, span.loc());
    }
    return StackTokens::from_reading(ReadingTokens(std::move(tokens)));
}

}  // namespace morva_parser::macro_expander
