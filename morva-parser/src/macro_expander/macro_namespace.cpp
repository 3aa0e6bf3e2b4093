/*
 * Builds the stored forms of macro bodies and keeps the per-parse namespace. A parse's own
 * definitions sit in a flat list, searched in turn and indexed by name once there are more than
 * kSearchedInTurn, and they are consulted before the built-ins. The built-ins are reached through
 * the name-meaning index when the namespace stands over the process table, and through the given
 * map otherwise. A local definition pushes the value it replaces onto an undo list tagged with the
 * innermost group's level, and ending that group pops and restores those entries.
 * handle_newcommand reads a use through the expander and stores the body as a local token-list
 * definition.
 */
#include "morva-parser/src/macro_expander/macro_namespace.hpp"

#include <fmt/core.h>

#include "morva-parser/src/macro_expander.hpp"
#include "morva-parser/src/macro_expander/builtins.hpp"
#include "morva-parser/src/name_meanings.hpp"
#include "morva-parser/src/number_text.hpp"

namespace morva_parser::macro_expander {

namespace {

// The place of the "}" that closes the group opening at `open`; none when it is not closed.
std::optional<std::size_t> group_end(const std::vector<morva_lexer::token::Token>& reading,
                                     std::size_t open) {
    // The token at `open` is a "{", so depth becomes 1 there, and the first "}" that brings it
    // back to zero is the match; for [\x, {, a, {, b, }, }] and open 1 the depth runs 1,1,2,2,1,0
    // and 6 is returned, while an end-of-input token first means the group never closes.
    std::size_t depth = 0;
    for (std::size_t i = open; i < reading.size(); ++i) {
        if (reading[i].is_eof()) return std::nullopt;
        if (reading[i].is("{")) ++depth;
        if (reading[i].is("}") && --depth == 0) return i;
    }
    return std::nullopt;
}

// The tokens strictly between `from` and `to`, in stack order.
StackTokens tokens_between(const std::vector<morva_lexer::token::Token>& reading, std::size_t from,
                           std::size_t to) {
    // from and to are the braces themselves, so the copy starts one past `from` and stops before
    // `to`; from_reading turns that reading-order copy into stack order.
    return StackTokens::from_reading(
        morva_lexer::token::ReadingTokens(std::vector<morva_lexer::token::Token>(
            reading.begin() + static_cast<std::ptrdiff_t>(from) + 1,
            reading.begin() + static_cast<std::ptrdiff_t>(to))));
}

// The two groups of a text "\TextOrMath{...}{...}" with nothing around them.
std::optional<TextBody::ModeBranches> mode_branches(
    const std::vector<morva_lexer::token::Token>& reading) {
    // Five tokens is the least such a text can hold: \TextOrMath followed by two empty groups {}
    // {}; any other first token rules the text out.
    if (reading.size() < 5 || !reading[0].is("\\TextOrMath") || !reading[1].is("{")) {
        return std::nullopt;
    }
    const std::optional<std::size_t> first_end = group_end(reading, 1);
    // The second group must open on the very token after the first one closes.
    if (!first_end || *first_end + 1 >= reading.size() || !reading[*first_end + 1].is("{")) {
        return std::nullopt;
    }
    const std::optional<std::size_t> second_end = group_end(reading, *first_end + 1);
    // The second group must end the text, so a trailing token leaves the text without branches.
    if (!second_end || *second_end + 1 != reading.size()) return std::nullopt;
    return TextBody::ModeBranches{tokens_between(reading, 1, *first_end),
                                  tokens_between(reading, *first_end + 1, *second_end)};
}

}  // namespace

// Each lexed span becomes a token whose text points into `text`, and literal_cost adds up every
// token and its bytes whether or not the text has parameters.
TextBody::TextBody(std::string_view replacement)
    : text(replacement), num_args(text_parameter_count(text)) {
    std::vector<morva_lexer::token::Token> reading;
    morva_lexer::lexer::Lexer lexer(text);
    for (auto span = lexer.next_span(); !span.eof; span = lexer.next_span()) {
        reading.emplace_back(span.text, span.loc());
        literal_cost.bytes += span.text.size();
    }
    literal_cost.tokens = reading.size();
    // Only a parameterless text is checked, since the groups of one with parameters would still
    // hold #1..#9 waiting for substitution.
    if (num_args == 0) branches = mode_branches(reading);
    // The reading list is moved only after mode_branches has copied its groups out of it.
    tokens = StackTokens::from_reading(morva_lexer::token::ReadingTokens(std::move(reading)));
}

std::optional<Cost> body_cost(const MacroBody& body) {
    const auto* tokens = std::get_if<TokensBody>(&body);
    // Text and native bodies get a zero cost here; a TextBody carries its own literal_cost.
    if (!tokens) return Cost{};
    Cost cost{tokens->tokens.size(), 0, 0};
    // If the byte total would wrap, no cost is returned, so the macro is stored with an empty
    // cost.
    for (const auto& t : tokens->tokens.raw()) {
        if (__builtin_add_overflow(cost.bytes, t.text.size(), &cost.bytes)) return std::nullopt;
    }
    return cost;
}

SharedMacro make_macro(MacroBody body) {
    std::optional<Cost> cost = body_cost(body);
    // The cost is taken before `body` is moved, and the shared macro is const, so every holder
    // sees one unchanging definition.
    return std::make_shared<const StoredMacro>(StoredMacro{cost, std::move(body)});
}

// The first-byte table and the meaning index are used only when `builtins` is the very map
// builtin_lookups reports; any other map is searched directly, and a null one makes every built-in
// lookup answer none.
MacroNamespace::MacroNamespace(const MacroMap* builtins) : builtins_(builtins) {
    if (!builtins_) return;
    const BuiltinLookups process = builtin_lookups();
    if (builtins_ == process.map) {
        builtin_first_bytes_ = process.first_bytes;
        builtin_meanings_ = &name_meanings::index();
        process_builtins_ = true;
    }
}

std::size_t MacroNamespace::search_defined(std::string_view name) const {
    // Once there are more than kSearchedInTurn definitions the index answers; below that a scan
    // over a few names avoids hashing.
    if (places_) {
        const auto it = places_->find(name);
        return it == places_->end() ? kNotDefined : it->second;
    }
    for (std::size_t i = 0; i < defined_.size(); ++i) {
        if (defined_[i].name == name) return i;
    }
    return kNotDefined;
}

std::size_t MacroNamespace::add_definition(std::string_view name, SharedMacro macro,
                                           std::size_t saved_level) {
    // The last-byte and length bits are set before the entry is stored, so may_be_defined_here
    // never refuses a name that is defined.
    note_name(name);
    const std::size_t at = defined_.size();
    defined_.push_back(Definition{std::string(name), std::move(macro), saved_level});
    if (places_) {
        places_->emplace(std::string(name), at);
    } else if (defined_.size() > kSearchedInTurn) {
        places_ = std::make_unique<Places>();
        for (std::size_t i = 0; i < defined_.size(); ++i) places_->emplace(defined_[i].name, i);
    }
    return at;
}

// The last definition takes the place of the removed one.
void MacroNamespace::remove_definition(std::size_t at) {
    // The last entry fills the hole: the removed name leaves the index, the moved name is
    // repointed, and only then is the entry moved, since its name is read first; removing place 1
    // of [a, b, c] gives [a, c] with c at 1.
    const std::size_t last = defined_.size() - 1;
    if (places_) {
        places_->erase(defined_[at].name);
        if (at != last) (*places_)[defined_[last].name] = at;
    }
    if (at != last) defined_[at] = std::move(defined_[last]);
    defined_.pop_back();
}

const SharedMacro* MacroNamespace::find_builtin(std::string_view name) const {
    // For the process table the built-in macro hangs off the name's meaning, so one lookup serves
    // both; otherwise the map is searched, skipped when empty.
    if (process_builtins_) {
        const name_meanings::Meaning* meaning = name_meanings::find(name);
        return meaning ? meaning->builtin_macro : nullptr;
    }
    if (!builtins_ || builtins_->empty()) return nullptr;
    const auto it = builtins_->find(name);
    return it == builtins_->end() ? nullptr : &it->second;
}

const SharedMacro* MacroNamespace::find_builtin(std::string_view name,
                                                name_meanings::KnownMeaning& known) const {
    // Without the process table there is no meaning to record, so `known` is left as it was.
    if (!process_builtins_) return find_builtin(name);
    const name_meanings::Meaning* meaning = name_meanings::find(name);
    known.set(name, meaning);
    return meaning ? meaning->builtin_macro : nullptr;
}

SharedMacro MacroNamespace::get_shared(std::string_view name) const {
    // A definition the parse made shadows the built-in one, and the first-byte test skips the
    // built-in lookup for most names.
    if (const std::size_t at = find_defined(name); at != kNotDefined) return defined_[at].macro;
    if (!may_define_builtin(name)) return nullptr;
    const SharedMacro* builtin = find_builtin(name);
    return builtin ? *builtin : nullptr;
}

const StoredMacro* MacroNamespace::find(std::string_view name) const {
    if (const std::size_t at = find_defined(name); at != kNotDefined)
        return defined_[at].macro.get();
    if (!may_define_builtin(name)) return nullptr;
    const SharedMacro* builtin = find_builtin(name);
    return builtin ? builtin->get() : nullptr;
}

const StoredMacro* MacroNamespace::find(std::string_view name,
                                        name_meanings::KnownMeaning& known) const {
    if (const std::size_t at = find_defined(name); at != kNotDefined)
        return defined_[at].macro.get();
    if (!may_define_builtin(name)) return nullptr;
    const SharedMacro* builtin = find_builtin(name, known);
    return builtin ? builtin->get() : nullptr;
}

const StoredMacro* MacroNamespace::find_for_expansion(std::string_view name,
                                                      SharedMacro& held) const {
    // Only a parse-made definition is shared into `held`, since a later set_shared or
    // restore_group could otherwise drop its last share mid-expansion; for a built-in, `held` is
    // left untouched.
    if (const std::size_t at = find_defined(name); at != kNotDefined) {
        held = defined_[at].macro;
        return held.get();
    }
    if (!may_define_builtin(name)) return nullptr;
    const SharedMacro* builtin = find_builtin(name);
    return builtin ? builtin->get() : nullptr;
}

void MacroNamespace::set_shared(std::string_view name, SharedMacro macro) {
    std::size_t at = find_defined(name);
    // saved_level equals open_groups_ exactly when this group already saved the name. Example: at
    // level 2 with the name set at level 1, its value and saved_level 1 are pushed; a second
    // change at level 2 finds saved_level 2 and pushes nothing.
    if (open_groups_ > 0 && (at == kNotDefined || defined_[at].saved_level != open_groups_)) {
        // The innermost group's first change of this name: what it replaces comes back when
        // the group ends.
        if (at == kNotDefined) {
            // A null previous records that there was no definition, so the group's end removes the
            // name.
            undo_.push_back(Saved{open_groups_, std::string(name), nullptr, 0});
        } else {
            undo_.push_back(Saved{open_groups_, std::string(name), defined_[at].macro,
                                  defined_[at].saved_level});
        }
    }
    if (at == kNotDefined) {
        add_definition(name, std::move(macro), open_groups_);
        return;
    }
    defined_[at].macro = std::move(macro);
    // Marks the entry as saved by the current group, so later changes in that group skip the save;
    // at top level the mark is 0.
    defined_[at].saved_level = open_groups_;
}

void MacroNamespace::set_global(std::string_view name, SharedMacro macro) {
    // Dropping every saved entry of the name keeps an ending group from bringing back an older
    // value; saved_level 0 lets a later local change inside a group save this global value afresh.
    std::erase_if(undo_, [&](const Saved& saved) { return saved.name == name; });
    if (const std::size_t at = find_defined(name); at != kNotDefined) {
        defined_[at].macro = std::move(macro);
        defined_[at].saved_level = 0;
    } else {
        add_definition(name, std::move(macro), 0);
    }
}

void MacroNamespace::restore_group(std::size_t level) {
    // Saves are in nesting order, so those of the ending group are all at the back and are popped
    // until a lower level shows.
    while (!undo_.empty() && undo_.back().level == level) {
        Saved saved = std::move(undo_.back());
        undo_.pop_back();
        const std::size_t at = find_defined(saved.name);
        if (!saved.previous) {
            if (at != kNotDefined) remove_definition(at);
        } else if (at == kNotDefined) {
            // The name had a value before the group but has none now, so it is defined again under
            // its saved level.
            add_definition(saved.name, std::move(saved.previous), saved.previous_saved_level);
        } else {
            // The saved_level is restored too, so an enclosing group that already saved the name
            // will not save it a second time.
            defined_[at].macro = std::move(saved.previous);
            defined_[at].saved_level = saved.previous_saved_level;
        }
    }
}

// Each end_group restores that level's saves, innermost level first.
void MacroNamespace::end_all_groups() {
    while (open_groups_ > 0) end_group();
}

// Only on an rvalue, since every name and macro is moved out; names in defined_ are unique, so
// each emplace succeeds, and the list and index are left empty.
MacroMap MacroNamespace::take_current() && {
    MacroMap map;
    map.reserve(defined_.size());
    for (Definition& definition : defined_) {
        map.emplace(std::move(definition.name), std::move(definition.macro));
    }
    defined_.clear();
    places_.reset();
    return map;
}

error::Result<StackTokens> handle_newcommand(MacroExpander& expander, bool exists_ok,
                                             bool nonexists_ok) {
    // The name is the first token of the first argument; an empty argument gives an empty name,
    // which goes through the same checks.
    MORVA_TRY(name_arg, expander.consume_arg());
    const std::string name =
        name_arg.tokens.empty() ? std::string() : std::string(name_arg.tokens.first().text);

    const bool defined = expander.is_defined(name);
    if (!defined && !nonexists_ok) {
        return error::fail(
            fmt::format("\\renewcommand{{{}}} when command {} does not yet exist; use \\newcommand",
                        name, name));
    }
    if (defined && !exists_ok) {
        return error::fail(fmt::format(
            "\\newcommand{{{}}} attempting to redefine {}; use \\renewcommand", name, name));
    }

    std::size_t num_args = 0;
    // Spaces are skipped first so that a "[" after them still opens the count; the next token is
    // only peeked, so any other token stays in place for the body.
    expander.consume_spaces();
    if (expander.future().text == "[") {
        expander.pop_token();
        // The count must be one token that parses as unsigned, followed directly by "]": for
        // \newcommand{\f}[2]{x} the tokens are [, 2, ] and num_args is 2.
        const morva_lexer::token::Token count = expander.pop_token();
        const std::optional<std::uint64_t> n = number_text::parse_unsigned(count.text);
        if (!n) {
            return error::fail(fmt::format("Invalid number of arguments: {}", count.text));
        }
        num_args = *n;
        if (expander.pop_token().text != "]") return error::fail("Expected ] in \\newcommand");
    }

    MORVA_TRY(body, expander.consume_arg());
    // Stored as a local definition, so the end of an enclosing group undoes it.
    expander.macros.set_shared(name, make_macro(TokensBody{std::move(body.tokens), num_args}));
    // The definition is the only effect, so nothing is left to push.
    return StackTokens();
}

}  // namespace morva_parser::macro_expander
