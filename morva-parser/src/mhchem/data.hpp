#pragma once

// The machines and patterns of the chemistry engine: the tables of the program, resolved and
// compiled once per process on the first \ce or \pu.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "morva-parser/src/mhchem/action_kind.hpp"
#include "morva-parser/src/mhchem/machine_tables.hpp"
#include "morva-parser/src/mhchem/regex.hpp"

namespace morva_parser::mhchem::data {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class T>
using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

// The matchers written as code, in the order of the pattern matcher's table.
enum class HandWritten : std::uint8_t {
    Braces,              // "{...}"
    BracesInner,         // "{(...)}"
    Dollars,             // "$...$"
    DollarBracesInner,   // "${(...)}$"
    DollarsInner,        // "$(...)$"
    BracketsInner,       // "[(...)]"
    SupBracesInner,      // "^{(...)}"
    SubBracesInner,      // "_{(...)}"
    SupDollars,          // "^($...$)"
    SubDollars,          // "_($...$)"
    Command,             // "\x{}"
    SupCommand,          // "^\x{}"
    SubCommand,          // "_\x{}"
    Command2,            // "\x{}{}"
    SupCommand2,         // "^\x{}{}"
    SubCommand2,         // "_\x{}{}"
    CeInner,             // "\ce{(...)}"
    BondInner,           // "\bond{(...)}"
    Color0Inner,         // "\color{(...)}0"
    Frac,                // "\frac{(...)}"
    Overset,             // "\overset{(...)}"
    Underset,            // "\underset{(...)}"
    Underbrace,          // "\underbrace{(...)}"
    Color1,              // "\color{(...)}{(...)}1"
    Color2,              // "\color(...){(...)}2"
    Amount,              // "amount" and "amount2"
    Formula,             // "formula$"
    StateOfAggregation,  // "state of aggregation $"
    NegativePower,       // "(-)(9)^(-9)"
    Scientific,          // "(-)(9.,9)(e)(99)"
};

// Which matcher a pattern name stands for, found once when the data is loaded.
struct PatternRef {
    enum class Kind : std::uint8_t { HandWritten, Table, Unknown };
    Kind kind = Kind::Unknown;
    HandWritten hand = HandWritten::Braces;
    std::size_t table_index = 0;
};

// A run reads the members of its machine's transitions and actions that decide a step first,
// and only those, so they come first: a step then touches one or two cache lines of each
// rather than the ends of records laid out in document order.
struct ActionSpec {
    actions::ResolvedAction resolved;  // for the machine that holds it
    Option option;
    std::string type_;

    // The option when it is a text.
    std::optional<std::string_view> option_text() const {
        const std::string_view* s = option ? std::get_if<std::string_view>(&*option) : nullptr;
        return s ? std::optional<std::string_view>(*s) : std::nullopt;
    }
    // The option when it is a whole number.
    std::optional<std::int32_t> option_integer() const {
        const std::int32_t* n = option ? std::get_if<std::int32_t>(&*option) : nullptr;
        return n ? std::optional<std::int32_t>(*n) : std::nullopt;
    }
    // Whether the option is the truth value true.
    bool option_is_true() const {
        const bool* b = option ? std::get_if<bool>(&*option) : nullptr;
        return b && *b;
    }
};

inline constexpr std::size_t kNoState = static_cast<std::size_t>(-1);

struct Task {
    std::vector<ActionSpec> action_;
    // The list of the next state (its own, or "*"); kNoState when the machine has neither.
    std::size_t next_list = kNoState;
    bool revisit = false;
    bool toContinue = false;
    bool moves = false;  // whether nextState is set: a run asks it at every step
    std::optional<std::string> nextState;
};

// Each on a cache line of its own, which holds what a step reads of it.
struct alignas(64) Transition {
    // The table expression of the pattern when it is matched by hand ("empty", "else", a run of
    // digits, ...): a pass asks it first, without a call into the matcher.
    const regex::Regex* by_hand = nullptr;
    Task task;
    std::string pattern;
    PatternRef matcher;
    // The bytes a match of the pattern can start with; none when any may. Lets a pass skip,
    // without calling the matcher, the many transitions whose first character is wrong.
    std::optional<regex::Regex::ByteSet> first_bytes;
    // Whether the pattern matches the empty text (or fails on it), found once on loading.
    bool may_match_empty = true;

    bool may_match(std::string_view input) const {
        if (input.empty()) return may_match_empty;
        if (!first_bytes) return true;
        const auto byte = static_cast<unsigned char>(input[0]);
        return ((*first_bytes)[byte >> 6] >> (byte & 63)) & 1;
    }
};

struct State {
    std::vector<Transition> transitions;
    // The distinct lists of candidates one after the other, each its length and then its
    // indices: a pass reaches its list from the state in two loads rather than three.
    std::vector<std::uint16_t> candidate_pool{};
    // For each first byte of the remaining input (and, at kEmptyInput, for an empty one), where
    // the list of the transitions that can match it starts in candidate_pool; they are in list
    // order, and a pass tries only those.
    static constexpr std::size_t kEmptyInput = 256;
    std::array<std::uint32_t, kEmptyInput + 1> candidate_list{};
    std::string name;

    std::span<const std::uint16_t> candidates(std::string_view input) const {
        const std::size_t slot = input.empty() ? kEmptyInput : static_cast<unsigned char>(input[0]);
        const std::uint16_t* list = candidate_pool.data() + candidate_list[slot];
        return {list + 1, list[0]};
    }
};

// The runs of a machine of the built-in data whose course follows from their input, when it has
// them (known_courses.hpp): "o" over elements, "pq" and "a" over digits, "bd" over a charge,
// "9,9" over digits, "pu-9,9" over a decimal number, and "ce" over a lone formula of elements and
// their counts ("HA", "H2O", the labels of arrows such as "\\Delta").
enum class KnownCourse : std::uint8_t {
    None,
    Element,
    Index,
    Charge,
    Amount,
    Digits,
    Decimal,
    Unit,
    UnitText,
    LoneFormula
};

struct MachineDef {
    std::string name;
    std::vector<State> states;  // document order
    NameMap<std::size_t> state_index;
    bool hasLocalActions = false;

    // The index of the state's list, or of "*" for a state without one; kNoState for neither.
    std::size_t list_for(std::string_view state) const;
    // The list of the state "0", where every run starts.
    std::size_t initial_list = kNoState;
    KnownCourse course = KnownCourse::None;
};

struct NamedRegex {
    std::string name;
    regex::Regex regex;
};

struct MhchemData {
    NameMap<MachineDef> machines;
    // The same machines in a small open table: every run looks its machine up by name, and
    // the length and the first and last bytes of a name pick its slot, mostly the right one.
    std::vector<std::pair<std::string_view, const MachineDef*>> machine_slots;
    // The machines run by name, each null when the tables have none of the name.
    std::array<const MachineDef*, kNamedMachines> named{};
    std::vector<NamedRegex> table;  // document order
    NameMap<std::size_t> patterns;  // name -> index into `table`
    NameMap<PatternRef> matchers;   // every name, hand-written or in the table

    // Reads the tables of the program and compiles the expressions; the error text says what
    // broke.
    static std::expected<MhchemData, std::string> load();
    // The same from given tables (for tests of the loader and of small machines).
    static std::expected<MhchemData, std::string> load(const MachineTables& tables);

    const MachineDef* machine(std::string_view name) const;
    const MachineDef* machine(NamedMachine known) const {
        return named[static_cast<std::size_t>(known)];
    }
    const regex::Regex* pattern(std::string_view name) const;
    PatternRef resolve_pattern(std::string_view name) const;
};

// The process-wide data, built on first use under a once-guard and read-only afterwards;
// broken built-in data ends the program.
struct MhchemDataTable {
    const MhchemData& get() const;
};
inline constexpr MhchemDataTable MHCHEM_DATA{};

// The hand-written matcher of a name, if it is one.
std::optional<HandWritten> hand_written_matcher(std::string_view name);

}  // namespace morva_parser::mhchem::data
