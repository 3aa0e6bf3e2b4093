#include "morva-parser/src/parser.hpp"

#include <fmt/core.h>

#include "morva-parser/src/functions/kern.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/text_util.hpp"
#include "morva-parser/src/unicode_sup_sub.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::parser {

using namespace parse_node;
namespace utf8 = morva_types::utf8;

namespace {

using morva_lexer::token::text_is;

// An expression's list starts with room for eight atoms, which the cells and rows of long
// formulas often pass four, and grows four times over when full: growing by doubling moved every
// node again at each step, and each growth is a block taken, the nodes moved and the old block
// given back.
constexpr std::size_t kFirstAtoms = 8;
constexpr std::size_t kAtomGrowth = 4;

// Asked of every token an expression reads, so the length picks the one candidate to compare.
// The end of the input ends every expression too: no command, symbol or group starts with it,
// and the general reader of an atom would find that out only after asking each of them.
bool is_expression_end(std::string_view text) {
    switch (text.size()) {
        case 1:
            return text[0] == '}' || text[0] == '&';
        case 3:
            return text_is(text, "EOF");
        case 4:
            return text_is(text, "\\end");
        case 6:
            return text_is(text, "\\right");
        case 9:
            return text_is(text, "\\endgroup");
        default:
            return false;
    }
}

// Grows a full expression's list by kAtomGrowth; out of line, since most appends find room.
[[gnu::noinline]] void grow_atoms(NodeList& body) {
    body.reserve(body.empty() ? kFirstAtoms : kAtomGrowth * body.capacity());
}

// Makes room for one more atom in an expression's list; inline in every append.
inline void make_room_for_one(NodeList& body) {
    if (body.size() == body.capacity()) grow_atoms(body);
}

ParseNode make_ordgroup(Mode mode, NodeList body) {
    return ParseNode(mode, OrdGroup{std::move(body), std::nullopt});
}

// A side of an infix operator: a single ordgroup is used as it is, anything else is wrapped.
ParseNode infix_side(Mode mode, NodeList nodes) {
    if (nodes.size() == 1 && nodes.front().is<OrdGroup>()) return std::move(nodes.front());
    return make_ordgroup(mode, std::move(nodes));
}

// The script a token's first character stands for, when it is a Unicode script character.
std::optional<unicode_sup_sub::ScriptChar> unicode_script(std::string_view text) {
    // No ASCII character is one, and most tokens are ASCII.
    if (text.empty() || static_cast<unsigned char>(text[0]) < 0x80) return std::nullopt;
    return unicode_sup_sub::unicode_sub_sup(utf8::decode(text, 0).cp);
}

// may_begin_script for a token longer than one byte.
[[gnu::noinline]] bool may_begin_script_long(std::string_view text) {
    return text_is(text, "\\limits") || text_is(text, "\\nolimits") ||
           unicode_script(text).has_value();
}

// Whether a token after an atom's base starts a script or changes the base's limits: the
// tokens parse_atom's script loop acts on. Asked after every base; most of the tokens are one
// byte, answered inline.
inline bool may_begin_script(std::string_view text) {
    if (text.size() == 1) return text[0] == '^' || text[0] == '_' || text[0] == '\'';
    return may_begin_script_long(text);
}

// How many of the text ordinals after `list[i]` its ligature takes in ("--", "---", "``",
// "''"), and the merged text; 0 when it starts none.
std::size_t ligature_at(const NodeList& list, std::size_t i, std::string& merged) {
    const TextOrd* a = list[i].as<TextOrd>();
    const TextOrd* b = i + 1 < list.size() ? list[i + 1].as<TextOrd>() : nullptr;
    if (!a || !b) return 0;
    if (a->text == "-" && b->text == "-") {
        const TextOrd* c = i + 2 < list.size() ? list[i + 2].as<TextOrd>() : nullptr;
        const std::size_t absorbed = c && c->text == "-" ? 2 : 1;
        merged = absorbed == 2 ? "---" : "--";
        return absorbed;
    }
    if ((a->text == "'" || a->text == "`") && b->text == a->text) {
        merged = a->text + a->text;
        return 1;
    }
    return 0;
}

// Merges the ligatures in one pass that moves each node once: erasing the absorbed nodes one
// ligature at a time would move the rest of the list each time, quadratic in a long text.
void form_ligatures(NodeList& list) {
    std::size_t kept = 0;
    std::string merged;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::size_t absorbed = ligature_at(list, i, merged);
        if (absorbed > 0) {
            list[kept++] = ParseNode(Mode::Text, TextOrd{std::move(merged)});
            i += absorbed;
        } else if (kept != i) {
            list[kept++] = std::move(list[i]);
        } else {
            ++kept;
        }
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

}  // namespace

std::string_view strip_math_delimiters(std::string_view source) {
    std::string_view text = text_util::trim_unicode_white_space(source);
    if (text.size() >= 4 && text.starts_with("$$") && text.ends_with("$$")) {
        return text_util::trim_unicode_white_space(text.substr(2, text.size() - 4));
    }
    if (text.size() >= 2 && text.starts_with('$') && text.ends_with('$')) {
        return text_util::trim_unicode_white_space(text.substr(1, text.size() - 2));
    }
    return text;
}

Result<NodeList> parse(std::string_view source, bool display) {
    const std::string_view text = strip_math_delimiters(source);
    // The parse's counters live in this frame, which outlives the parser and every handle to
    // them: no allocation per parse.
    stack_safety::DepthState depth;
    expansion_budget::ExpansionBudget::State account;
    const macro_expander::MacroMap& builtins = macro_expander::builtins();
    Parser parser(text, expansion_budget::ExpansionBudget::borrowing(account),
                  stack_safety::borrow_depth_state(depth), &builtins);
    parser.display = display;
    return parser.parse();
}

Parser::Parser(std::string_view input, expansion_budget::ExpansionBudget budget,
               stack_safety::DepthHandle depth_state, const macro_expander::MacroMap* builtins)
    : expander(input, std::move(budget), depth_state, builtins),
      depth(std::move(depth_state)),
      one_byte_commands_(&functions::one_byte_commands()),
      symbol_maps_(&morva_font::symbols::symbol_maps()),
      ascii_groups_(&ascii_symbol_groups()),
      run_groups_(&run_symbol_groups()) {}

Result<NodeList> Parser::parse() {
    // Every node of the tree is made from here on.
    const node_tally::Tally made_before = node_tally::tally;
    expander.begin_group();
    Result<NodeList> body = parse_expression_impl(false, std::nullopt);
    if (!body) {
        expander.macros.end_all_groups();
        return body;
    }
    const Status end = expect("EOF", true);
    expander.end_group();
    if (!end) return std::unexpected(end.error());
    MORVA_TRY_STATUS(stack_safety::check_tree(*body, node_tally::since(made_before)));
    return body;
}

Result<const Token*> Parser::read_lookahead() {
    MORVA_TRY_STATUS(fill_lookahead());
    return &*next_token;
}

// Inline in the readers of the lookahead in this file: most tokens need no expansion.
inline Status Parser::fill_lookahead() {
    if (expander.next_plain_token(next_token, lookahead_meaning_)) return {};
    MORVA_TRY(token, expander.expand_next_token(lookahead_meaning_));
    next_token = std::move(token);
    return {};
}

Result<Token> Parser::fetch() {
    MORVA_TRY(token, peek());
    return *token;
}

Status Parser::expect_slow(std::string_view text, bool consume_it) {
    MORVA_TRY(token, peek());
    if (!same_text(token->text, text)) {
        return error::fail_at(fmt::format("Expected '{}', got '{}'", text, token->text),
                              token->loc);
    }
    if (consume_it) consume();
    return {};
}

Status Parser::consume_spaces_slow() {
    // With nothing held and nothing pending on the expander's stack, the next token comes from
    // the lexer; white space there is a space token that expansion hands on, so it is dropped
    // where it is instead of becoming the lookahead first. Most tokens follow no white space:
    // the lexer is asked first.
    if (!next_token && expander.stack.empty() && expander.lexer.at_white_space() &&
        expander.fast_lane.passes(expander.macros, " ")) {
        expander.lexer.skip_white_space();
    }
    // The lookahead is filled here rather than through peek and read_lookahead: most tokens
    // that come here are control sequences on their way to becoming the lookahead.
    for (;;) {
        if (!next_token) MORVA_TRY_STATUS(fill_lookahead());
        if (!next_token->is(" ")) return {};
        consume();
    }
}

Status Parser::too_many_listed() {
    return error::fail(stack_safety::kLayoutLimitMessage);
}

Result<NodeList> Parser::parse_expression(bool break_on_infix, BreakOn break_on) {
    MORVA_ENTER_DEPTH(guard, depth);
    return parse_expression_impl(break_on_infix, break_on);
}

Result<NodeList> Parser::parse_expression_impl(bool break_on_infix, BreakOn break_on) {
    NodeList body;
    // Most expressions hold no infix operator: they skip the rewrite and its moves of the list.
    bool has_infix = false;
    for (;;) {
        if (mode == Mode::Math && (next_token || !read_plain_byte_past_spaces())) {
            MORVA_TRY_STATUS(consume_spaces());
        }
        MORVA_TRY(lex, peek());
        const std::string_view text = lex->text;
        if (is_expression_end(text)) break;
        if (break_on && same_text(text, *break_on)) break;
        // The command table is asked once per token; "{", "\\begingroup" and "EOF" name no
        // command.
        const functions::FunctionSpec* spec = command_of_lookahead(text);
        if (break_on_infix && spec && spec->infix) break;
        if (!spec) {
            // A symbol atom, the commonest, is built in the list's place: not in a slot first
            // and then moved, with every step of the general reader in between.
            MORVA_TRY(appended, append_symbol_atom(text, lex->loc, break_on, body));
            if (appended) continue;
        } else {
            // \relax (or a name let to it) makes a node that the list drops and that takes no
            // scripts: it is passed over here, as that node would be.
            static const functions::FunctionSpec* const relax =
                functions::FUNCTIONS.find("\\relax");
            if (spec == relax && expander.fast_lane.open()) {
                consume();
                continue;
            }
        }
        // Only the other atoms need the slot, and its destruction.
        NodeSlot atom;
        if (spec) {
            MORVA_TRY_STATUS(parse_command_atom(*spec, break_on, atom));
        } else {
            MORVA_TRY_STATUS(parse_atom(break_on, atom));
        }
        if (!atom) break;
        if (atom->is<Internal>()) continue;
        make_room_for_one(body);
        has_infix = has_infix || atom->is<Infix>();
        body.push_back(std::move(*atom));
        // A ligature keeps the characters it merges, and so their weight.
        MORVA_TRY_STATUS(count_listed(1));
    }
    if (mode == Mode::Text) form_ligatures(body);
    if (!has_infix) return body;
    return rewrite_infix(std::move(body));
}

Result<NodeList> Parser::rewrite_infix(NodeList body) {
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (!body[i].is<Infix>()) continue;
        if (index) return error::fail("only one infix operator per group");
        index = i;
    }
    if (!index) return body;

    const auto at = body.begin() + static_cast<std::ptrdiff_t>(*index);
    NodeList before(std::make_move_iterator(body.begin()), std::make_move_iterator(at));
    NodeList after(std::make_move_iterator(at + 1), std::make_move_iterator(body.end()));
    ParseNode infix = std::move(*at);
    const std::string name = infix.as<Infix>()->replaceWith;

    NodeList args;
    args.push_back(infix_side(mode, std::move(before)));
    if (name == "\\\\abovefrac") args.push_back(std::move(infix));
    args.push_back(infix_side(mode, std::move(after)));
    MORVA_TRY(node, call_function(name, std::move(args), {}, std::nullopt, std::nullopt));
    NodeList result;
    result.push_back(std::move(node));
    return result;
}

Status Parser::parse_atom(BreakOn break_on, NodeSlot& out) {
    // The base is read into `out` and stays there unless scripts follow.
    MORVA_TRY_STATUS(parse_group_impl("atom", break_on, false, out));
    return finish_atom(out);
}

Status Parser::parse_command_atom(const functions::FunctionSpec& spec, BreakOn break_on,
                                  NodeSlot& out) {
    // parse_command_or_symbol's reading, with the command known to be one: its reader first.
    const Token* first = &*next_token;
    const std::string_view first_text = first->text;
    if (spec.handler == &functions::kern::handle_kern) {
        MORVA_TRY(taken, take_kern_on_stack(spec, break_on, out));
        if (taken) return {};
    }
    const GroupRole role("atom");
    MORVA_TRY_STATUS(parse_found_function(spec, break_on, &role, out));
    if (!out) MORVA_TRY_STATUS(parse_symbol_at(first, first_text, out));
    return finish_atom(out);
}

Status Parser::finish_atom(NodeSlot& out) {
    const NodeSlot& base = out;
    if ((base && base->is<Internal>()) || mode == Mode::Text) return {};
    // Most atoms carry no script; they are done before any script state is set up.
    if (next_token || !read_plain_byte_past_spaces()) MORVA_TRY_STATUS(consume_spaces());
    MORVA_TRY(after, peek());
    if (!may_begin_script(after->text)) return {};
    return parse_scripts(out);
}

Status Parser::parse_scripts(NodeSlot& out) {
    NodeSlot& base = out;
    // Boxed from the start: the node's script slots take them without another move.
    OptNode sup;
    OptNode sub;
    for (;;) {
        if (next_token || !read_plain_byte_past_spaces()) MORVA_TRY_STATUS(consume_spaces());
        MORVA_TRY(lex, peek());
        // Both views die with the lookahead: each branch is done with them before it consumes.
        const std::string_view text = lex->text;
        const SourceLocation loc = lex->loc;
        if (text_is(text, "\\limits") || text_is(text, "\\nolimits")) {
            const bool limits = text_is(text, "\\limits");
            consume();
            if (base) {
                if (Op* op = base->as<Op>()) {
                    op->limits = limits;
                    op->alwaysHandleSupSub = limits;
                } else if (OperatorName* opname = base->as<OperatorName>()) {
                    opname->alwaysHandleSupSub = limits;
                    opname->limits = limits;
                }
            }
        } else if (text_is(text, "^")) {
            if (sup) return error::fail_at("Double superscript", loc);
            NodeSlot script;
            MORVA_TRY_STATUS(handle_sup_subscript("superscript", script));
            sup.emplace(std::move(*script));
        } else if (text_is(text, "_")) {
            if (sub) return error::fail_at("Double subscript", loc);
            NodeSlot script;
            MORVA_TRY_STATUS(handle_sup_subscript("subscript", script));
            sub.emplace(std::move(*script));
        } else if (text_is(text, "'")) {
            if (sup) return error::fail_at("Double superscript", loc);
            NodeList primes;
            primes.emplace_back(mode, TextOrd{"\\prime"});
            consume();
            for (;;) {
                MORVA_TRY_STATUS(count_listed(1));
                MORVA_TRY(next, peek());
                if (!next->is("'")) break;
                primes.emplace_back(mode, TextOrd{"\\prime"});
                consume();
            }
            MORVA_TRY(next, peek());
            if (next->is("^")) {
                NodeSlot script;
                MORVA_TRY_STATUS(handle_sup_subscript("superscript", script));
                primes.push_back(std::move(*script));
            }
            sup.emplace(make_ordgroup(mode, std::move(primes)));
        } else if (const auto script = unicode_script(text)) {
            if (script->is_subscript && sub) return error::fail_at("Double subscript", loc);
            if (!script->is_subscript && sup) return error::fail_at("Double superscript", loc);
            MORVA_TRY(group, scripts_from_unicode(script->text, script->is_subscript));
            (script->is_subscript ? sub : sup).emplace(std::move(group));
        } else {
            break;
        }
    }
    if (!sup && !sub) return {};
    // The base moves into its box before the slot takes the script node.
    SupSub scripts{base ? OptNode(std::move(*base)) : OptNode(), std::move(sup), std::move(sub)};
    out.emplace(mode, std::move(scripts));
    return {};
}

Result<bool> Parser::append_symbol_atom(std::string_view text, SourceLocation loc, BreakOn break_on,
                                        NodeList& body) {
    std::optional<morva_font::symbols::Group> group = plain_symbol_group(text);
    if (!group) return false;
    // The one-byte text the expression stops at ends a run too.
    const int break_byte =
        break_on && break_on->size() == 1 ? static_cast<unsigned char>((*break_on)[0]) : -1;
    for (;;) {
        consume();
        // As parse_atom goes on after a base: math mode looks for scripts after it.
        bool scripted = false;
        if (mode == Mode::Math) {
            if (!read_plain_byte_past_spaces()) MORVA_TRY_STATUS(consume_spaces());
            MORVA_TRY(after, peek());
            scripted = may_begin_script(after->text);
        }
        if (scripted) {
            MORVA_TRY_STATUS(append_scripted_symbol(*group, text, loc, body));
        } else {
            make_room_for_one(body);
            place_symbol(body, *group, text, loc);
            MORVA_TRY_STATUS(count_listed(1));
        }
        // The next token is held already: when it is a symbol of the run, the expression's loop
        // would only find that out again.
        group = one_byte_symbol_group(break_byte);
        if (!group) return true;
        text = next_token->text;
        loc = next_token->loc;
    }
}

Status Parser::append_scripted_symbol(morva_font::symbols::Group group, std::string_view text,
                                      SourceLocation loc, NodeList& body) {
    NodeSlot atom;
    place_symbol(atom, group, text, loc);
    MORVA_TRY_STATUS(parse_scripts(atom));
    make_room_for_one(body);
    body.push_back(std::move(*atom));
    return count_listed(1);
}

// Reads a run of Unicode script characters of one kind, starting with the lookahead, which
// stands for `first_text`, and parses what they stand for as a math-mode group.
Result<ParseNode> Parser::scripts_from_unicode(std::string_view first_text, bool subscript) {
    std::vector<Token> reading;
    reading.emplace_back(first_text, SourceLocation{0, 0});
    consume();
    for (;;) {
        MORVA_TRY(next, peek());
        if (next->text.empty()) break;
        const auto script = unicode_script(next->text);
        if (!script || script->is_subscript != subscript) break;
        reading.emplace_back(script->text, SourceLocation{0, 0});
        consume();
    }
    MORVA_TRY(
        body,
        subparse(StackTokens::from_reading(morva_lexer::token::ReadingTokens(std::move(reading)))));
    return make_ordgroup(Mode::Math, std::move(body));
}

Status Parser::handle_sup_subscript(std::string_view name, NodeSlot& out) {
    MORVA_TRY(symbol, peek());
    // The token's text views the formula or an arena and stays valid once it is consumed.
    const std::string_view symbol_text = symbol->text;
    const SourceLocation symbol_loc = symbol->loc;
    consume();
    if (read_plain_byte_past_spaces()) {
        // A script of one symbol byte ("x^2", "a_i"), the commonest, is built at once: the
        // general reader would find it no group, no command and no end of the enclosing
        // material before reading it as this symbol.
        if (const std::optional<morva_font::symbols::Group> group = one_byte_symbol_group(-1)) {
            place_symbol(out, *group, next_token->text, next_token->loc);
            consume();
            return {};
        }
    } else {
        MORVA_TRY_STATUS(consume_spaces());
    }
    MORVA_TRY_STATUS(parse_group_impl(name, std::nullopt, false, out));
    if (out && out->is<Internal>()) {
        out.reset();
        MORVA_TRY_STATUS(parse_group_impl(name, std::nullopt, false, out));
    }
    if (!out) {
        return error::fail_at(fmt::format("Expected group after '{}'", symbol_text), symbol_loc);
    }
    return {};
}

}  // namespace morva_parser::parser
