#pragma once

// Macro definitions visible during one parse, with TeX's grouping. Definitions the parse makes
// live in the current map; the process-wide built-in macros are consulted behind it, so they are
// never copied per parse and a parse can shadow but never alter them.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/error.hpp"
#include "morva-parser/src/expansion_budget.hpp"

namespace morva_parser::name_index {
template <class Entry>
class NameIndex;
}

namespace morva_parser::name_meanings {
class KnownMeaning;
struct Meaning;
}  // namespace morva_parser::name_meanings

namespace morva_parser::macro_expander {

class MacroExpander;

using expansion_budget::Cost;
using morva_lexer::token::StackTokens;

// A native macro: reads what it needs through the expander and returns its expansion in stack
// order.
using MacroFunction = error::Result<StackTokens> (*)(MacroExpander& expander);

// A replacement text; may hold "#1".."#9" and "##". What an expansion needs of the text is
// found once, when the body is made: its tokens are kept, which a text without parameters
// always expands to and into which the arguments of one with parameters are substituted.
// The text is a view: static text (the built-in macros) or text kept in the arena of the parse
// that defines the macro, since the body's tokens point into it.
struct TextBody {
    explicit TextBody(std::string_view replacement);
    template <class Owned>
    requires std::is_same_v<std::remove_cvref_t<Owned>, std::string>
    explicit TextBody(Owned&&) = delete;

    std::string_view text;
    std::size_t num_args = 0;
    // Its tokens in stack order, and for a text without parameters what one expansion of them
    // costs (their count and text bytes, as a template would charge them).
    StackTokens tokens;
    Cost literal_cost;
    // A text that is \TextOrMath and its two groups alone, as the spacing macros are: the
    // groups' tokens in stack order, so that a reader who expands \TextOrMath straight after
    // the text (expand_next_token) pushes the one the mode picks, rather than the whole text
    // and then its choice.
    struct ModeBranches {
        StackTokens text_mode;
        StackTokens math_mode;
    };
    std::optional<ModeBranches> branches;
};
// The tokens that a use of a macro must hold besides its arguments, as the parameter text of
// \def wrote them, in reading order: entry 0 those that follow the macro's name, entry i those
// that end argument i. Empty for a macro whose parameter text holds its parameters alone.
using ParameterDelimiters = std::vector<std::vector<std::string_view>>;

// A token list in stack order with its parameter count.
struct TokensBody {
    StackTokens tokens;
    std::size_t num_args = 0;
    ParameterDelimiters delimiters = {};
};
struct FunctionBody {
    MacroFunction function = nullptr;
};
using MacroBody = std::variant<TextBody, TokensBody, FunctionBody>;

// One definition. Shared: the namespace, the built-in table and an expansion in progress may
// hold the same one, and it is never changed once made.
struct StoredMacro {
    // Charged when a parameterless token-list body is pushed; none when it does not fit.
    std::optional<Cost> cost;
    MacroBody body;
};

using SharedMacro = std::shared_ptr<const StoredMacro>;

// Tokens = number of body tokens and bytes = their total text length for a token-list body
// (none on overflow); zero for the other bodies.
std::optional<Cost> body_cost(const MacroBody& body);
SharedMacro make_macro(MacroBody body);

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using MacroMap = std::unordered_map<std::string, SharedMacro, NameHash, std::equal_to<>>;

// Which bytes the names of a map start with: most tokens of a formula start none of them and are
// refused without hashing.
using FirstBytes = std::array<bool, 256>;

class MacroNamespace {
  public:
    explicit MacroNamespace(const MacroMap* builtins = nullptr);

    // The current definition, then the built-in one; null when there is none.
    SharedMacro get_shared(std::string_view name) const;
    // The same for one expansion, without a share of a built-in definition, which lives as long
    // as the process: `held` keeps a definition the parse made alive while it expands, since a
    // native macro may replace its own name.
    const StoredMacro* find_for_expansion(std::string_view name, SharedMacro& held) const;
    // False when no definition can have this name, judged by its first byte (for the parse's
    // own definitions, its last byte and its length) alone: the answer for most tokens of a
    // formula, inline so that they pay no call.
    bool may_define(std::string_view name) const {
        if (name.empty()) return true;
        if (!defined_.empty() && may_be_defined_here(name)) return true;
        return may_define_builtin(name);
    }
    // The definition in force, as get_shared finds it, without taking a share of it: for a
    // reader that only looks at it while the namespace stands unchanged.
    const StoredMacro* find(std::string_view name) const;
    // The same, keeping in `known` what the process-wide tables mean by the name when the
    // built-in macros were looked up (as they are for every control sequence): the parser asks
    // the tables about the same name next.
    const StoredMacro* find(std::string_view name, name_meanings::KnownMeaning& known) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // Whether the process-wide built-in macro of `name` is the one in force: no definition the
    // parse made may have the name. Inline, for the expander's shortcuts past a built-in.
    bool process_builtin_in_force(std::string_view name) const {
        return process_builtins_ && (defined_.empty() || !may_be_defined_here(name));
    }
    // The index of what the process-wide tables mean by a name, when the process-wide macros
    // stand behind this namespace and no definition the parse made may have `name`: then the
    // built-in macro of `name`, found there, is the one in force. Null otherwise, for a reader
    // that then asks find(). Inline: asked for nearly every control sequence.
    const name_index::NameIndex<name_meanings::Meaning>* builtin_meanings_for(
        std::string_view name) const {
        if (!defined_.empty() && (name.empty() || may_be_defined_here(name))) return nullptr;
        return builtin_meanings_;
    }

    // A local definition: the innermost open group first records the value from before its
    // first change of the name, which its end restores.
    void set_shared(std::string_view name, SharedMacro macro);

    // A global definition. TeX keeps a global value when the groups around it end, so the name
    // is also dropped from the saved state of every open group.
    void set_global(std::string_view name, SharedMacro macro);

    void begin_group() { ++open_groups_; }
    // Closes the innermost group, restoring what it saved; does nothing when none is open.
    // Inline: every group ends here, and most saved nothing.
    void end_group() {
        if (open_groups_ == 0) return;
        const std::size_t level = open_groups_--;
        if (!undo_.empty() && undo_.back().level == level) restore_group(level);
    }
    // Closes every open group, innermost first.
    void end_all_groups();
    std::size_t open_groups() const { return open_groups_; }

    // The definitions the parse made, as a map.
    MacroMap take_current() &&;

  private:
    static constexpr std::size_t kNotDefined = static_cast<std::size_t>(-1);
    // Up to this many definitions are searched in turn; past it, an index by name is kept.
    static constexpr std::size_t kSearchedInTurn = 16;

    // A definition the parse made. Most parses make none or a few (an array's row end), so
    // they are kept side by side rather than in a hash map that allocates per name.
    struct Definition {
        std::string name;
        SharedMacro macro;
        // The level of the open group that saved the value this one replaced; 0 when none
        // did. An ending group restores it, so it always names a group still open.
        std::size_t saved_level = 0;
    };
    // What one open group saved of a name: its previous entry (null: there was none).
    struct Saved {
        std::size_t level;  // the group's nesting level, 1 for the outermost
        std::string name;
        SharedMacro previous;
        std::size_t previous_saved_level;
    };

    // Asked of nearly every token: the process-wide table, which never changes, is answered by
    // the first byte alone, without a look at the map.
    bool may_define_builtin(std::string_view name) const {
        if (builtin_first_bytes_) {
            return name.empty() ||
                   (*builtin_first_bytes_)[static_cast<unsigned char>(name.front())];
        }
        return builtins_ && !builtins_->empty();
    }
    // The bit of current_lengths_ for names of `size` bytes; the longest share one.
    static std::uint64_t length_bit(std::size_t size) {
        return std::uint64_t{1} << (size < 63 ? size : 63);
    }
    void note_name(std::string_view name) {
        if (!name.empty()) current_last_bytes_[static_cast<unsigned char>(name.back())] = true;
        current_lengths_ |= length_bit(name.size());
    }
    // Whether a definition the parse made may have this name, which is not empty.
    bool may_be_defined_here(std::string_view name) const {
        return current_last_bytes_[static_cast<unsigned char>(name.back())] &&
               (current_lengths_ & length_bit(name.size())) != 0;
    }
    // The test that refuses most names is inline, before the search.
    std::size_t find_defined(std::string_view name) const {
        if (defined_.empty()) return kNotDefined;
        if (!name.empty() && !may_be_defined_here(name)) return kNotDefined;
        return search_defined(name);
    }
    // Kept out of line: they serve several callers, and copies of them in each would crowd out
    // the inlining of the expander's hotter paths.
    [[gnu::noinline]] std::size_t search_defined(std::string_view name) const;
    // Restores what the group at `level`, which is ending, saved.
    void restore_group(std::size_t level);
    // Defines a name not defined yet; returns its place.
    [[gnu::noinline]] std::size_t add_definition(std::string_view name, SharedMacro macro,
                                                 std::size_t saved_level);
    [[gnu::noinline]] void remove_definition(std::size_t at);
    [[gnu::noinline]] const SharedMacro* find_builtin(std::string_view name) const;
    [[gnu::noinline]] const SharedMacro* find_builtin(std::string_view name,
                                                      name_meanings::KnownMeaning& known) const;

    // The lists of definitions and saved values take their storage from the small-block store:
    // a parse that reads an array defines its row end, and the general allocator was asked for
    // both lists and given them back in every such parse.
    template <class Item>
    using List = std::vector<Item, morva_types::block_store::ArrayAllocator<Item>>;
    List<Definition> defined_;
    // Name -> place in defined_, kept once there are more than kSearchedInTurn of them: made
    // then, so that a parse that defines fewer names (nearly every one) neither sets it up nor
    // takes it down.
    using Places = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;
    std::unique_ptr<Places> places_;
    // Saved values in nesting order, innermost group's last; most groups define nothing.
    List<Saved> undo_;
    std::size_t open_groups_ = 0;
    // Which bytes the names defined during the parse end with, and which lengths they have,
    // so that the many tokens that end with none of them or have none of those lengths are
    // refused without searching. The last byte, not the first: every control sequence starts
    // with the backslash of the \cr an array defines, and many are as long (\pm, \mu, \le).
    // A byte or length stays set when its names go. Bits rather than bools: clearing them is
    // part of every parse's set-up.
    std::bitset<256> current_last_bytes_;
    std::uint64_t current_lengths_ = 0;
    const MacroMap* builtins_ = nullptr;
    // Known for the process-wide table only, whose macros are found through the meanings of
    // names (name_meanings.hpp).
    const FirstBytes* builtin_first_bytes_ = nullptr;
    // The same table's index, with the meanings of names in the other tables.
    const name_index::NameIndex<name_meanings::Meaning>* builtin_meanings_ = nullptr;
    bool process_builtins_ = false;
};

// The common body of \newcommand (exists_ok false, nonexists_ok true), \renewcommand (true,
// false) and \providecommand (true, true); returns an empty expansion.
error::Result<StackTokens> handle_newcommand(MacroExpander& expander, bool exists_ok,
                                             bool nonexists_ok);

}  // namespace morva_parser::macro_expander
