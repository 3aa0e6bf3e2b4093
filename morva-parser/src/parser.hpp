#pragma once

// The recursive-descent TeX parser and the one entry of the math front end.

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva-font/src/symbols.hpp"
#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/error.hpp"
#include "morva-parser/src/expansion_budget.hpp"
#include "morva-parser/src/macro_expander.hpp"
#include "morva-parser/src/name_meanings.hpp"
#include "morva-parser/src/parse_node.hpp"
#include "morva-parser/src/stack_safety.hpp"

namespace morva_parser::functions {
struct FunctionSpec;
}

namespace morva_parser::parser {

using error::ParseError;
using error::Result;
using error::Status;
using macro_expander::MacroExpander;
using morva_lexer::token::SourceLocation;
using morva_lexer::token::StackTokens;
using morva_lexer::token::Token;
using parse_node::Mode;
using parse_node::NodeList;
using parse_node::ParseNode;

// An optional extra text at which an expression stops.
using BreakOn = std::optional<std::string_view>;
using OptionalArgs = std::vector<std::optional<ParseNode>>;
// What a group is read as, for messages: a fixed name ("atom", "superscript", "subscript"), or
// the argument of a command, described as "argument to '\cmd'" only when a message needs it.
struct GroupRole {
    GroupRole(std::string_view fixed_name) : name(fixed_name) {}  // NOLINT: implicit
    GroupRole(const char* fixed_name) : name(fixed_name) {}       // NOLINT: implicit
    static GroupRole argument_to(std::string_view command) {
        GroupRole role(command);
        role.argument_of_command = true;
        return role;
    }

    bool is_atom() const {
        return !argument_of_command && morva_lexer::token::text_is(name, "atom");
    }
    std::string describe() const;

    std::string_view name;  // the fixed name, or the command
    bool argument_of_command = false;
};

// Where a reader of one node puts it: the node is built in place, not returned through layers
// of results, and the slot stays empty when the reader found none. Like an optional node, but an
// empty slot sets one flag only: g++ 12 clears all of an empty std::optional's bytes, and the
// readers make a slot for most atoms and scripts.
class NodeSlot {
  public:
    NodeSlot() noexcept {}
    NodeSlot(const NodeSlot&) = delete;
    NodeSlot& operator=(const NodeSlot&) = delete;
    ~NodeSlot() { reset(); }

    template <class... Args>
    ParseNode& emplace(Args&&... args) {
        reset();
        ::new (static_cast<void*>(bytes_)) ParseNode(std::forward<Args>(args)...);
        engaged_ = true;
        return **this;
    }
    void reset() noexcept {
        if (!engaged_) return;
        (**this).~ParseNode();
        engaged_ = false;
    }
    // The node moved out into an optional, for a reader that returns one.
    std::optional<ParseNode> take() && {
        if (!engaged_) return std::nullopt;
        return std::optional<ParseNode>(std::move(**this));
    }

    explicit operator bool() const noexcept { return engaged_; }
    bool has_value() const noexcept { return engaged_; }
    ParseNode& operator*() noexcept { return *std::launder(reinterpret_cast<ParseNode*>(bytes_)); }
    const ParseNode& operator*() const noexcept {
        return *std::launder(reinterpret_cast<const ParseNode*>(bytes_));
    }
    ParseNode* operator->() noexcept { return &**this; }
    const ParseNode* operator->() const noexcept { return &**this; }

  private:
    alignas(ParseNode) unsigned char bytes_[sizeof(ParseNode)];
    bool engaged_ = false;
};

struct Arguments {
    NodeList args;
    OptionalArgs optional_args;
};

// An argument read as a plain braced group, in `mode` when one is given.
struct GroupArgument {
    std::optional<Mode> mode;
};
// How argument `index` of a command is read when it is a plain braced group (for the types
// none, original, math and text), or nothing when its type has a reader of its own.
std::optional<GroupArgument> group_argument(const functions::FunctionSpec& spec, std::size_t index);

// Parses one formula's TeX text (white space trimmed, one pair of "$$" or "$" removed; spans
// are byte offsets into what remains) in math mode. Returns the top-level nodes, or the one
// error that ended the parse; never a partial tree. An inline formula (`display` false) has no
// equation number to show and refuses \tag.
Result<NodeList> parse(std::string_view source, bool display = true);

// The text the parser reads for `source`: trimmed of Unicode white space, with one layer of
// "$$...$$" or "$...$" removed and trimmed again.
std::string_view strip_math_delimiters(std::string_view source);

// The parser of one formula. Command handlers reach it through their FunctionContext and use
// its reading operations.
class Parser {
  public:
    // `input` is borrowed for the parser's lifetime.
    Parser(std::string_view input, expansion_budget::ExpansionBudget budget,
           stack_safety::DepthHandle depth_state, const macro_expander::MacroMap* builtins);

    // Opens a macro group for a scope and closes it on every exit path.
    class MacroGroup {
      public:
        explicit MacroGroup(Parser& parser) : expander_(parser.expander) {
            expander_.begin_group();
        }
        ~MacroGroup() { expander_.end_group(); }
        MacroGroup(const MacroGroup&) = delete;
        MacroGroup& operator=(const MacroGroup&) = delete;

      private:
        MacroExpander& expander_;
    };

    // Switches the parser's and the expander's mode for a scope and restores both afterwards.
    class ModeScope {
      public:
        ModeScope(Parser& parser, Mode mode) : parser_(parser), saved_(parser.mode) {
            parser_.set_mode(mode);
        }
        ~ModeScope() { parser_.set_mode(saved_); }
        ModeScope(const ModeScope&) = delete;
        ModeScope& operator=(const ModeScope&) = delete;

      private:
        Parser& parser_;
        Mode saved_;
    };

    // The top-level parse of the parser's own text, with the check of the finished tree.
    Result<NodeList> parse();

    // ---- The lookahead. ----

    // A copy of the next fully expanded token, fetched from the expander when none is held.
    Result<Token> fetch();
    // The lookahead without a copy; valid until it is consumed. Asked several times per token,
    // so the case of a held lookahead is inline.
    Result<const Token*> peek() {
        if (next_token) return &*next_token;
        return read_lookahead();
    }
    // Empties the lookahead, so that the next fetch asks the expander again.
    void consume() { next_token.reset(); }
    // Fails with "Expected '{}', got '{}'" (at the found token) unless the next token is `text`;
    // consumes it when asked. Every group and argument ends here, nearly always with the
    // closing token held as the lookahead already: that case is answered inline.
    Status expect(std::string_view text, bool consume = true) {
        if (!next_token || !same_text(next_token->text, text)) return expect_slow(text, consume);
        if (consume) this->consume();
        return {};
    }
    // Discards space tokens. Asked before nearly every token, and most often with a lookahead
    // held that is no space: that case is answered inline.
    Status consume_spaces() {
        if (next_token && !next_token->is(" ")) return {};
        return consume_spaces_slow();
    }
    // Whether the next token, past white space, is one plain byte straight from the input,
    // read as the lookahead (read_plain_byte_past_spaces): false, with the lookahead left to
    // the general readers, while a token is held or pending on the expander's stack.
    bool read_plain_input_byte() {
        return !next_token && expander.stack.empty() && read_plain_byte_past_spaces();
    }
    // Sets the parser's mode and the expander's copy together.
    void set_mode(Mode new_mode) {
        mode = new_mode;
        expander.mode = new_mode;
    }

    // ---- Expressions and atoms. ----

    // Depth-guarded expression parse.
    Result<NodeList> parse_expression(bool break_on_infix, BreakOn break_on);
    // Reads atoms up to a closing token, forms text-mode ligatures and applies the infix rewrite.
    Result<NodeList> parse_expression_impl(bool break_on_infix, BreakOn break_on);
    // One atom with its scripts into the empty `out`; nothing at the end of an expression.
    Status parse_atom(BreakOn break_on, NodeSlot& out);
    // The same for a lookahead that is a command, whose row `spec` is.
    Status parse_command_atom(const functions::FunctionSpec& spec, BreakOn break_on, NodeSlot& out);
    // What follows the base in `out` of an atom: its scripts, if any.
    Status finish_atom(NodeSlot& out);
    // The scripts, primes and \limits after the base in `out`, which becomes their supsub;
    // the lookahead may begin a script.
    Status parse_scripts(NodeSlot& out);
    // The atom of the lookahead, whose text and span these are and which names no command,
    // appended to `body` when the lookahead is a table symbol (with any scripts after it);
    // false, with nothing read, for any other token. In math mode every one-byte symbol that
    // follows it is appended in the same loop, with its own scripts (a run such as "2x_i+1"),
    // each as the expression's loop would read it; the run ends at `break_on` as the expression
    // does. Counts the nodes it lists.
    Result<bool> append_symbol_atom(std::string_view text, SourceLocation loc, BreakOn break_on,
                                    NodeList& body);
    // Reads the script after "^" or "_" into the empty `out`; `name` is "superscript" or
    // "subscript".
    Status handle_sup_subscript(std::string_view name, NodeSlot& out);

    // ---- Groups, commands and arguments. ----

    // A group, command or symbol into the empty `out`; nothing when the lookahead is none.
    Status parse_group_impl(const GroupRole& role, BreakOn break_on, bool guarded, NodeSlot& out);
    // The same for a lookahead that is no group and not the end of the input, whose row in the
    // command table (null for none) was looked up already.
    Status parse_command_or_symbol(const functions::FunctionSpec* spec, const GroupRole& role,
                                   BreakOn break_on, NodeSlot& out);
    // Reads the command at the lookahead; nothing when it is not a registered command.
    Result<std::optional<ParseNode>> parse_function(BreakOn break_on,
                                                    std::optional<std::string_view> name);
    Result<Arguments> parse_arguments(std::string_view func, const functions::FunctionSpec& spec);
    Result<ParseNode> call_function(std::string_view name, NodeList args,
                                    OptionalArgs optional_args, std::optional<Token> token,
                                    BreakOn break_on);
    // An argument parsed as an ordgroup, in `mode` when one is given.
    Result<std::optional<ParseNode>> parse_argument_group(bool optional,
                                                          std::optional<Mode> group_mode);
    // The same for an argument that the expander's scan_argument has put on the stack, which
    // spans `loc`.
    Result<std::optional<ParseNode>> parse_scanned_group(SourceLocation loc,
                                                         std::optional<Mode> group_mode);
    // An argument's text, fully expanded and concatenated.
    Result<std::optional<Token>> parse_string_group(bool optional);
    // The same text appended to `text`, with the place of the argument; none when an optional
    // one is absent.
    Result<std::optional<SourceLocation>> read_string_group(bool optional, std::string& text);
    // read_group_argument's reading of an argument that is one letter or digit in the input,
    // or letters and digits on the stack, appended to `args` as the general reader would build
    // it; false, with nothing read, for any other argument.
    Result<bool> read_lone_symbol_argument(std::optional<Mode> group_mode, SourceLocation loc,
                                           NodeList& args);
    // The same for an argument on the stack.
    Result<bool> read_symbols_argument_on_stack(std::optional<Mode> group_mode, SourceLocation loc,
                                                NodeList& args);
    // The same for a braced argument of letters and digits that lies whole on the stack, read
    // before open_argument marks it there: its braces are dropped with its symbols.
    Result<bool> read_symbols_group_on_stack(std::optional<Mode> group_mode, NodeList& args);
    // The node read_symbols_argument_on_stack builds of the `count` symbols on the stack from
    // index `first` down, appended to `args` at `loc`, with `taken` tokens dropped off the top
    // of the stack; false, with nothing changed, where a shortcut may not take them.
    Result<bool> take_symbols_on_stack(std::optional<Mode> group_mode, std::size_t first,
                                       std::size_t count, std::size_t taken, SourceLocation loc,
                                       NodeList& args);
    // parse_group_impl's reading of a group "{\vphantom{X}}" or "{\smash[t]{X}}" (one letter or
    // digit in place of X), as chemistry writes them around its scripts, whose tokens after the
    // "{" at `start` lie whole on the stack: built into `out` as the general reader would build
    // it. False, with nothing read, for any other group.
    Result<bool> read_chemistry_wrapper_group(std::size_t start, NodeSlot& out);
    // The same for the group of the `tokens` tokens on top of the stack, of either shape, whose
    // command a built-in macro has the name of when `builtin_macro_named_so`.
    Result<bool> read_wrapper_group(std::size_t start, std::size_t tokens,
                                    bool builtin_macro_named_so, NodeSlot& out);
    // A size argument as a `size` node.
    Result<std::optional<ParseNode>> parse_size_group(bool optional);
    // The text of a size argument, braced or as its tokens match a size, into `text`.
    Result<std::optional<SourceLocation>> read_size_text(bool optional, std::string& text);
    // The atom of a kern command (\kern, \mkern, \hskip, \mskip, whose row `spec` is), the
    // lookahead, into the empty `out` when its size lies whole on the stack, as the built-in
    // spaces and chemistry put it there: taken off at once, as the general reader would read it,
    // with its scripts; a built-in space's \relax after it is passed over as the expression
    // would pass over it. False, with nothing read, for any other.
    Result<bool> take_kern_on_stack(const functions::FunctionSpec& spec, BreakOn break_on,
                                    NodeSlot& out);
    // Parses a prepared token list (stack order) as an expression.
    Result<NodeList> subparse(StackTokens tokens);

    // ---- Symbols. ----

    // A symbol, verbatim text or other character into the empty `out`; nothing when the
    // lookahead is none of them.
    Status parse_symbol_inner(NodeSlot& out);
    // Whether a token's text is one ASCII byte, the most common token.
    static bool is_ascii_byte(std::string_view text) {
        return text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80;
    }
    // The symbol of the lookahead, one ASCII byte at `loc`, into the empty `out`, answered from
    // the table of one-byte names; nothing when it names none.
    void read_ascii_symbol(std::string_view text, SourceLocation loc, NodeSlot& out);
    Result<std::optional<ParseNode>> try_parse_unicode_accent(std::string_view text,
                                                              SourceLocation loc);
    // The group of a lookahead text, known to name no command, that the general reader of an
    // atom would read as a symbol of the table (no group or verbatim text); none otherwise.
    // A one-byte text, the commonest, is answered inline from the table of bytes.
    std::optional<morva_font::symbols::Group> plain_symbol_group(std::string_view text) {
        if (!is_ascii_byte(text)) return plain_long_symbol_group(text);
        const std::uint8_t group =
            (*ascii_groups_)[static_cast<std::size_t>(mode)][static_cast<unsigned char>(text[0])];
        if (group == 0) return std::nullopt;
        return morva_font::symbols::Group(
            static_cast<morva_font::symbols::Group::Value>(group - 1));
    }
    // The same for a text longer than one byte.
    std::optional<morva_font::symbols::Group> plain_long_symbol_group(std::string_view text);
    // The command that the lookahead's text `text` names, or null.
    const functions::FunctionSpec* command_of_lookahead(std::string_view text);
    // The group of the table symbol that the lookahead's text `text`, more than one ASCII byte,
    // names in the current mode; none when it names none.
    std::optional<morva_font::symbols::Group> symbol_group_of_lookahead(std::string_view text);
    // The node of a table symbol, built in `out` or at the end of `list`.
    void place_symbol(NodeSlot& out, morva_font::symbols::Group group, std::string_view text,
                      SourceLocation loc) const;
    void place_symbol(NodeList& list, morva_font::symbols::Group group, std::string_view text,
                      SourceLocation loc) const;

    // Counts nodes that have gone into lists of the tree being built: every one of them weighs
    // at least 1 in the finished tree, so a parse whose count passes the tree's weight limit
    // ends here, with the check's error, instead of reading the rest of a long input first.
    // Asked once per atom: inline, with the rare failure out of line.
    Status count_listed(std::size_t nodes) {
        listed_nodes_ += nodes;
        if (listed_nodes_ > stack_safety::kMaxTreeWeight) return too_many_listed();
        return {};
    }

    MacroExpander expander;
    std::optional<Token> next_token;
    stack_safety::DepthHandle depth;
    std::uint64_t equation_number = 0;
    std::uint32_t leftright_depth = 0;
    Mode mode = Mode::Math;
    // A display formula; an inline one refuses \tag.
    bool display = true;

  private:
    std::uint64_t listed_nodes_ = 0;
    // The process-wide tables asked about nearly every token, found once per parse: the
    // commands of one-byte names and the symbols.
    const std::array<const functions::FunctionSpec*, 256>* one_byte_commands_;
    const morva_font::symbols::SymbolMaps* symbol_maps_;
    // By mode and ASCII byte: one past the group of the symbol atom the byte is read as, or 0
    // when it is none (a brace and the script signs are no symbol atom, a backslash starts a
    // control sequence), made once from the symbol tables. A symbol atom's byte, the commonest
    // token, is answered with one load, not a row found and then its group.
    using AsciiSymbolGroups = std::array<std::array<std::uint8_t, 128>, 2>;
    static const AsciiSymbolGroups& ascii_symbol_groups();
    const AsciiSymbolGroups* ascii_groups_;
    // The same for a byte that goes on a run of symbols (append_symbol_atom): 0 also for a byte
    // that ends an expression ("}", "&") or names a command, which the expression's loop reads
    // otherwise.
    static const AsciiSymbolGroups& run_symbol_groups();
    const AsciiSymbolGroups* run_groups_;

    // The group of the lookahead when it is a one-byte symbol in math mode, other than
    // `break_byte` (-1 for none), that goes on a run of symbols after one just appended, or
    // that is a script of its own; none otherwise. (A longer lookahead is left to the general
    // readers: asking here first costs a run more than it saves.)
    std::optional<morva_font::symbols::Group> one_byte_symbol_group(int break_byte) const {
        if (mode != Mode::Math || !next_token || !is_ascii_byte(next_token->text)) {
            return std::nullopt;
        }
        const auto c = static_cast<unsigned char>(next_token->text[0]);
        const std::uint8_t group = (*run_groups_)[static_cast<std::size_t>(mode)][c];
        if (group == 0 || c == break_byte) return std::nullopt;
        return morva_font::symbols::Group(
            static_cast<morva_font::symbols::Group::Value>(group - 1));
    }
    // A symbol atom with the scripts that follow it, appended to `body` and counted.
    Status append_scripted_symbol(morva_font::symbols::Group group, std::string_view text,
                                  SourceLocation loc, NodeList& body);
    // What the process-wide tables mean by the lookahead's name: the expander finds it for a
    // control sequence as it asks for a built-in macro, and the command and symbol tables are
    // then read from it instead of each being asked again.
    name_meanings::KnownMeaning lookahead_meaning_;

    // The failure of count_listed.
    static Status too_many_listed();

    Result<const Token*> read_lookahead();
    // Makes the next fully expanded token the lookahead; none may be held.
    Status fill_lookahead();
    Status consume_spaces_slow();
    // What consume_spaces and peek do, with no lookahead held, when the next token is the
    // commonest one: one plain ASCII character straight from the lexer (after any white space
    // there), with nothing pending on the expander's stack, or a plain token pending on the
    // stack, that expansion would hand on unchanged (FastLane::passes). It becomes the
    // lookahead, inline where an atom has just been read. False for any other token, which
    // consume_spaces then reads; a character read to find that out waits on the stack.
    [[gnu::always_inline]] bool read_plain_byte_past_spaces() {
        if (!expander.stack.empty()) return take_plain_pending_token();
        const fast_lane::FastLane& lane = expander.fast_lane;
        morva_lexer::lexer::Lexer& lexer = expander.lexer;
        if (lexer.at_white_space()) {
            if (!lane.passes(expander.macros, " ")) return false;
            lexer.skip_white_space();
        }
        morva_lexer::lexer::Span span;
        if (!lexer.next_plain_byte(span)) return false;
        if (!lane.passes(expander.macros, span.text)) {
            expander.stack.emplace_back(span.text, span.loc());
            return false;
        }
        next_token.emplace(span.text, span.loc());
        return true;
    }
    // The same for a token pending on the expander's stack (an argument's, an expansion's):
    // one that is no space and that expansion would hand on unchanged becomes the lookahead.
    // False, with the stack unchanged, for any other.
    [[gnu::always_inline]] bool take_plain_pending_token() {
        Token& top = expander.stack.back();
        if (top.is(" ") || !expander.fast_lane.passes(expander.macros, top)) return false;
        next_token.emplace(std::move(top));
        expander.stack.pop_back();
        return true;
    }
    Status expect_slow(std::string_view text, bool consume);
    // Whether two short texts are equal, without the library call of a general comparison: the
    // texts expect() compares are closing tokens of a few bytes.
    static bool same_text(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }
    // Moves the held lookahead out and consumes it; a lookahead must be held.
    Token take_lookahead() {
        Token token = std::move(*next_token);
        next_token.reset();
        return token;
    }
    // call_function with the command's row, which may be null, already found.
    Result<ParseNode> call_handler(const functions::FunctionSpec* spec, std::string_view name,
                                   NodeList args, OptionalArgs optional_args,
                                   std::optional<Token> token, BreakOn break_on);
    // The rest of parse_command_or_symbol once no command built a node: the lookahead, whose
    // place is `first` and whose text was `first_text` when the reading began, read as a
    // symbol into the empty `out`; an undefined control sequence fails.
    Status parse_symbol_at(const Token* first, std::string_view first_text, NodeSlot& out);
    // parse_function into the empty `out`, for a group read as `role` when there is one.
    Status parse_function_as(BreakOn break_on, const GroupRole* role, NodeSlot& out);
    // The same for the command at the lookahead, whose row `spec` is.
    Status parse_found_function(const functions::FunctionSpec& spec, BreakOn break_on,
                                const GroupRole* role, NodeSlot& out);
    // parse_arguments into the empty `out`, which keeps what was read when one fails.
    Status read_arguments(std::string_view func, const functions::FunctionSpec& spec,
                          Arguments& out);
    // A required argument read as a braced group, appended to `args` in its place.
    Status read_group_argument(std::optional<Mode> group_mode, NodeList& args);
    // The body of the argument group that scan_argument arranged, read in `group_mode` and a
    // macro group of its own; `finish` makes the result from the body while both are open.
    template <class Finish>
    auto read_group_body(std::optional<Mode> group_mode, Finish&& finish)
        -> decltype(finish(NodeList{}));
    Result<std::optional<ParseNode>> parse_typed_argument(std::string_view func,
                                                          const functions::FunctionSpec& spec,
                                                          std::size_t index, bool optional,
                                                          bool sqrt_index_absent);
    Result<std::optional<ParseNode>> parse_primitive_argument(std::string_view func,
                                                              const functions::FunctionSpec& spec);
    Result<std::optional<ParseNode>> parse_color_argument(bool optional);
    Result<std::optional<ParseNode>> parse_url_argument(bool optional);
    Result<ParseNode> scripts_from_unicode(std::string_view first_text, bool subscript);
    Result<NodeList> rewrite_infix(NodeList body);
};

}  // namespace morva_parser::parser
