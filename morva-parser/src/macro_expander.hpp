#pragma once

// The macro expander: TeX's gullet. Keeps a stack of pending tokens, reads from the lexer only
// when the stack is empty, and replaces macro names by their expansions until an unexpandable
// token is on top. Every token that expansion adds is charged to the parse's budget first, and
// a parse may count at most 1,000 expansions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "morva-lexer/src/lexer.hpp"
#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/error.hpp"
#include "morva-parser/src/expansion_budget.hpp"
#include "morva-parser/src/fast_lane.hpp"
#include "morva-parser/src/macro_expander/macro_namespace.hpp"
#include "morva-parser/src/name_meanings.hpp"
#include "morva-parser/src/parse_node.hpp"
#include "morva-parser/src/stack_safety.hpp"

namespace morva_parser::macro_expander {

using error::Result;
using error::Status;
using expansion_budget::ExpansionBudget;
using morva_lexer::lexer::Lexer;
using morva_lexer::token::ReadingTokens;
using morva_lexer::token::SourceLocation;
using morva_lexer::token::StackTokens;
using morva_lexer::token::Token;
using parse_node::Mode;
using stack_safety::DepthHandle;

inline constexpr std::uint64_t kMaxExpand = 1000;

// One macro argument as read.
struct MacroArg {
    StackTokens tokens;
    Token start;  // the first token read
    Token end;    // the last token read; for a delimited argument, the delimiter
};

// The process-wide built-in macros, built on first use and read-only afterwards.
const MacroMap& builtins();

// Read access to the built-in macros under their table name.
struct BuiltinMacroTable {
    const MacroMap& map() const { return builtins(); }
    SharedMacro find(std::string_view name) const {
        const MacroMap& m = builtins();
        const auto it = m.find(name);
        return it == m.end() ? nullptr : it->second;
    }
};
inline constexpr BuiltinMacroTable BUILTINS{};

class MacroExpander {
  public:
    // `input` is borrowed and must outlive the expander.
    MacroExpander(std::string_view input, ExpansionBudget budget, DepthHandle depth_state,
                  const MacroMap* builtin_macros);

    // ---- The raw token stack (no expansion). ----

    // The top token; lexes one first when the stack is empty. Inline: every token read from
    // the stack passes here.
    Token& future() {
        if (stack.empty()) stack.push_back(lexer.lex());
        return stack.back();
    }
    // Removes and returns the top token; lexes one first when the stack is empty.
    Token pop_token() {
        future();
        Token top = std::move(stack.back());
        stack.pop_back();
        return top;
    }
    void push_token(Token token) { stack.push_back(std::move(token)); }
    // Pushes a list so that its first token is read next.
    void push_tokens(StackTokens tokens);
    // Removes top tokens while they are a single space.
    void consume_spaces();

    // ---- Expansion. ----

    // Expands the top token once if it is an expandable macro; reports whether it did.
    Result<bool> expand_once();
    // The next fully expanded token, removed from the stack. What the process-wide tables mean
    // by a name that expansion looks up is kept in `known`, and a name whose meaning `known`
    // holds already is not looked up again: the reader of the lookahead has found it to tell
    // that the token expands, and reads the command or symbol of the token handed on from it.
    Result<Token> expand_next_token(name_meanings::KnownMeaning& known);
    Result<Token> expand_next_token() {
        name_meanings::KnownMeaning known;
        return expand_next_token(known);
    }
    // The next token into `out` when no macro can have its name and it needs no expansion,
    // whether it comes straight from the lexer or is pending on the stack: the case of most
    // tokens, answered inline without a result to unwrap. Otherwise false with `out` left as it
    // was; a token read to find that out is back on the stack. What the process-wide tables
    // mean by the token's name, where it was looked up to find out, is kept in `known`.
    bool next_plain_token(std::optional<Token>& out, name_meanings::KnownMeaning& known) {
        if (!stack.empty()) {
            // A pending token that expansion would hand on unchanged: an argument's tokens, a
            // command's name.
            Token& top = stack.back();
            if (!fast_lane.passes(macros, top,
                                  [&] { return !names_expanding_macro(top.text, known); })) {
                return false;
            }
            out.emplace(std::move(top));
            stack.pop_back();
            return true;
        }
        // A control sequence that names a command or symbol rather than a macro is looked up
        // once, here, and handed on without going through the stack.
        Token token = lexer.lex();
        if (!fast_lane.passes(macros, token.text,
                              [&] { return !names_expanding_macro(token.text, known); })) {
            stack.push_back(token);
            return false;
        }
        out.emplace(token);
        return true;
    }
    // Fully expands a list; stops at the first "EOF" it reaches unexpanded.
    Result<StackTokens> expand_tokens(StackTokens tokens);

    // ---- Arguments. ----

    // One argument; delimited by the last of `delimiters` when given and not empty.
    Result<MacroArg> consume_arg(const std::vector<std::string_view>& delimiters = {});
    // `count` undelimited arguments, each in stack order.
    Result<std::vector<StackTokens>> consume_args(std::size_t count);
    // The arguments of a macro whose parameter text holds delimiters: its tokens before the
    // first parameter must follow, and a parameter followed by tokens reads up to the first
    // place where they follow at its own brace level. Fails with "Use of the macro doesn't
    // match its definition" where the input does not hold them.
    Result<std::vector<StackTokens>> consume_delimited_args(const TokensBody& body);
    // Reads `count` undelimited arguments as consume_args does but keeps only the one at
    // `keep` (none when `keep` is not below `count`): the others are read past without being
    // stored, which spares the macros that choose between their arguments a list per argument.
    Result<StackTokens> consume_args_keeping(std::size_t count, std::size_t keep);
    // Reads one undelimited argument as consume_args does, handing each of its tokens to `sink`
    // in reading order instead of storing them: a macro that wants only its argument's text
    // needs no list of a long argument's tokens.
    Status consume_arg_each(morva_lexer::token::TokenSink& sink);
    // The bytes between the braces of the undelimited argument that comes next, when it is
    // read straight from the input and the lexer finds its closing brace among the input's
    // bytes (Lexer::closing_brace): then the tokens that reading it cuts are fixed by those
    // bytes. Nothing is read but what consume_arg_each reads first (blanks, the opening brace
    // onto the stack); none when the argument is not such a group.
    std::optional<std::string_view> braced_input_argument();
    // Passes over the argument that braced_input_argument found, as consume_arg_each would
    // read it to its closing brace, without cutting its tokens.
    void skip_braced_input_argument(std::string_view bytes);
    // Arranges for one argument group to be read next, followed by an "EOF" token; returns a
    // token spanning the argument, or none for an absent optional argument. The argument's
    // tokens are on the stack, above the "EOF".
    Result<std::optional<Token>> scan_argument(bool optional);
    // The same for a reader that takes the argument's tokens one by one, as the parser does: a
    // braced argument that comes straight from the input stays there, and the lexer cuts its
    // "EOF" at its closing brace (Lexer::end_group_at). Every token reads as scan_argument
    // would have it read; only the copy of the argument onto the stack is spared.
    Result<std::optional<Token>> open_argument(bool optional);

    // ---- Names. ----

    // Whether some macro has `name`, as macros.has tells: the process-wide index is asked
    // inline when no definition the parse made may have the name, for the shortcuts that must
    // know that no macro at all is named so.
    bool names_macro(std::string_view name) const {
        if (const name_meanings::MeaningIndex* meanings = macros.builtin_meanings_for(name)) {
            const name_meanings::Meaning* meaning = meanings->find(name);
            return meaning && meaning->builtin_macro && *meaning->builtin_macro;
        }
        return macros.has(name);
    }
    // A macro, a command, a symbol of either mode, or one of "^", "_", "\limits", "\nolimits".
    bool is_defined(std::string_view name) const;
    // A macro, or a command whose primitive flag is clear.
    bool is_expandable(std::string_view name) const;

    // ---- Definitions. ----

    // The text is kept in the parse's arena.
    void set_text_macro(std::string_view name, std::string text);
    void set_macro_global(std::string_view name, MacroBody body);
    // A token-list macro with `num_args` parameters, defined globally.
    void set_macro_global(std::string_view name, StackTokens tokens, std::size_t num_args) {
        set_macro_global(name, TokensBody{std::move(tokens), num_args});
    }
    void begin_group() { macros.begin_group(); }
    void end_group() { macros.end_group(); }

    // Lexes TeX text into tokens in stack order, charging each token at "generated text
    // lexer". The tokens view the text, which must outlive them: static text, or text kept in
    // an arena (lex_generated).
    static Result<StackTokens> lex_string_to_stack_tokens(std::string_view text,
                                                          const ExpansionBudget& budget);
    template <class Owned>
    requires std::is_same_v<std::remove_cvref_t<Owned>, std::string>
    static Result<StackTokens> lex_string_to_stack_tokens(Owned&&, const ExpansionBudget&) = delete;
    // Lexes text made during the parse, kept in the parse's arena for as long as its tokens.
    Result<StackTokens> lex_generated(std::string text) {
        return lex_string_to_stack_tokens(arena.keep(std::move(text)), budget);
    }

    // The texts that tokens made during the parse point into; declared first, so that it goes
    // after every token.
    morva_lexer::token::TextArena arena;
    Lexer lexer;
    std::vector<Token> stack;  // the back is the top
    MacroNamespace macros;
    // When the readers may take tokens past expansion and the general readers.
    fast_lane::FastLane fast_lane;
    ExpansionBudget budget;
    DepthHandle depth_state;
    std::uint64_t expansions = 0;
    std::uint64_t max_expand = kMaxExpand;
    std::uint64_t expand_tokens_level = 0;
    Mode mode = Mode::Math;

  private:
    // The tokens of the argument scan_argument reads, kept between calls so that reading one
    // allocates nothing once the parse has read a first.
    std::vector<Token> arg_tokens_;

    // scan_argument's work for a braced argument that lies whole on the stack, as the argument
    // of an argument does: the braces become the "EOF" after it and nothing, and the tokens
    // between stay where they are, instead of being popped and pushed again at every level of
    // nesting. Nothing when the argument is not all there.
    std::optional<Token> mark_argument_in_place();
    // The same once the blanks before the argument are read past.
    std::optional<Token> mark_argument_in_place_past_spaces();
    // scan_argument's reading of an argument that is not marked in place: its tokens read
    // through expansion and pushed onto the stack above an "EOF".
    Result<std::optional<Token>> read_argument_onto_stack(bool optional);
    // open_argument's work for a braced argument whose "{", the one token pending, was the last
    // one the lexer cut: the lexer is told to end the group at its closing brace. Nothing when
    // the lexer cannot be sure of finding it (Lexer::closing_brace).
    std::optional<Token> end_argument_in_input();
    // What is left of the groups the lexer ends ahead (open_argument), cut now and put on the
    // stack below what is pending there: the stack and the input as scan_argument would have
    // left them, for a reader that sets the stack aside.
    void take_ended_groups_onto_stack();

    // Reads one argument in reading order onto `kept`: up to the matching brace without the
    // outer braces when `delimiter` is absent, else up to `delimiter` at brace depth 0 without
    // it. `start` is the first token met, `end` the last one read. With `kept` null the
    // argument is read past (undelimited arguments only).
    // Flattened: it moves every token of every argument, and the lexer's and the vector's
    // short paths belong in its loop whatever else the inliner has to weigh in this file.
    [[gnu::flatten]] Status read_arg(std::optional<std::string_view> delimiter, Token& start,
                                     Token& end, std::vector<Token>* kept);
    // The loop of read_arg, which hands each token it keeps to `keep` (a token rvalue).
    template <class Keep>
    Status read_arg_tokens(std::optional<std::string_view> delimiter, Token& start, Token& end,
                           Keep&& keep);
    Status count_expansion();
    // expand_once, for a reader that goes on expanding the top token when `expanding_on`; the
    // meaning of the top's name is read from and kept in `known` (expand_next_token).
    Result<bool> expand_top(bool expanding_on, name_meanings::KnownMeaning& known);
    // The definition of `name` that expands, as macros.find_for_expansion finds it, with the
    // meaning in the process-wide tables read from and kept in `known` where those answer.
    const StoredMacro* find_for_expansion(std::string_view name, SharedMacro& held,
                                          name_meanings::KnownMeaning& known) const {
        if (macros.builtin_meanings_for(name)) {
            const name_meanings::Meaning* meaning = known.of(name);
            return meaning && meaning->builtin_macro ? meaning->builtin_macro->get() : nullptr;
        }
        return macros.find_for_expansion(name, held);
    }
    // Whether a token of this name, defined as `macro`, expands.
    bool expands(std::string_view name, const StoredMacro& macro) const;
    // Whether a token of this name is a macro that expands: what expand_once would expand.
    bool names_expanding_macro(std::string_view name, name_meanings::KnownMeaning& known) const {
        if (const name_meanings::MeaningIndex* meanings = macros.builtin_meanings_for(name)) {
            // The process-wide index answers inline, as find() would through its calls.
            const name_meanings::Meaning* meaning = meanings->find(name);
            known.set(name, meaning);
            return meaning && meaning->builtin_macro && expands(name, **meaning->builtin_macro);
        }
        const StoredMacro* macro = macros.find(name, known);
        return macro && expands(name, *macro);
    }
    // Counts, pays for and pushes the expansion of a macro whose token is off the stack.
    Status push_expansion(const StoredMacro& macro);
    // The same for a reader that goes on expanding the top token until it does not expand:
    // what a text of \TextOrMath and two groups leaves once \TextOrMath has expanded too.
    Status push_expansion_expanding_on(const StoredMacro& macro);
    // push_expansion_expanding_on's work for such a text: both expansions counted and the
    // text paid for as the two of them would, and the group the mode picks pushed.
    Status push_mode_branch(const TextBody& text);
    // Whether \TextOrMath means the native that picks one of its two arguments by the mode.
    bool text_or_math_in_force() const;
    // The tokens a body without parameters always expands to; null for other bodies.
    static const StackTokens* fixed_expansion(const StoredMacro& macro);
    Status push_fixed_expansion(const StoredMacro& macro, const StackTokens& tokens);
    // The expansion of a body with parameters, or of a native macro.
    Result<StackTokens> expand_macro(const StoredMacro& macro);
};

// The parameter count of a replacement text: 0 without "#"; otherwise, with the text split at
// every "##", the largest n such that "#1".."#n" each occur within one of the texts between them.
std::size_t text_parameter_count(std::string_view text);

}  // namespace morva_parser::macro_expander
