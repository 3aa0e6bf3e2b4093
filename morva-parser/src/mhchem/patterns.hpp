#pragma once

// Does the pattern of a given name match at the start of a text, and with which token? Sixty-two
// patterns are expressions of the embedded table; thirty-one are written as code here, because
// they must respect brace nesting, pair up two groups or combine several expressions.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "morva-parser/src/expansion_budget.hpp"
#include "morva-parser/src/mhchem/charges.hpp"
#include "morva-parser/src/mhchem/data.hpp"
#include "morva-parser/src/mhchem/error.hpp"
#include "morva-parser/src/mhchem/regex.hpp"
#include "morva-parser/src/mhchem/runtime_ctx.hpp"

namespace morva_parser::mhchem::patterns {

using error::Result;
using expansion_budget::ExpansionBudget;

// What the actions receive as the match: slices of the input only, so that a hit is copied and
// dropped like plain data at every step of a machine.
struct MatchToken {
    // One text: a slice of the input. A text joined from two groups next to each other is one
    // slice too; it counts as the conversion's own text (charged when it was joined), not as a
    // borrowed one.
    struct Text {
        std::string_view text;
        bool owned = false;
        std::string_view view() const { return text; }
    };
    // Several texts, each a slice of the input or empty.
    struct List {
        static constexpr std::size_t kMaxTexts = 6;  // the most groups of an expression
        std::array<std::string_view, kMaxTexts> items{};
        std::size_t count = 0;
        std::span<const std::string_view> texts() const { return {items.data(), count}; }
    };
    std::variant<Text, List> value;

    static MatchToken text(std::string_view slice) { return {Text{slice}}; }
    static MatchToken list(std::span<const std::string_view> texts);

    const Text* as_text() const { return std::get_if<Text>(&value); }
    const List* as_list() const { return std::get_if<List>(&value); }
};

struct PatternHit {
    MatchToken token;
    std::string_view remainder;  // the input after the whole match; always a tail of it
};

using MatchResult = Result<std::optional<PatternHit>>;

// A literal text (an empty one matches with length 0) or a compiled expression.
using Delimiter = std::variant<std::string_view, const regex::Regex*>;

// Whether the delimiter matches at the very start of `text`, and how long that match is.
std::optional<std::size_t> prefix_len(std::string_view text, const Delimiter& delimiter,
                                      std::uint64_t* looked = nullptr);

// One brace-aware group.
struct GroupSpec {
    std::string_view beg_excl;  // must open the input; not part of the match
    Delimiter beg_incl;         // must follow; part of the match
    std::string_view end_incl;  // the end, part of the match (when not empty)
    Delimiter end_excl;         // else this end, not part of the match
};

// Scans a group (and, when given, a second one right after it) at the start of `input`,
// counting braces: a "}" at depth 0 fails with ExtraClose.
MatchResult find_observe_groups(std::string_view input, const GroupSpec& first,
                                const std::optional<GroupSpec>& second, bool combine,
                                const ExpansionBudget& budget);
MatchResult find_observe_groups(std::string_view input, const GroupSpec& first,
                                const std::optional<GroupSpec>& second, bool combine,
                                Charges& charges);

// The pattern called `name` at the start of `input`.
MatchResult match_pattern(const data::MhchemData& data, std::string_view name,
                          std::string_view input, const ExpansionBudget& budget);
MatchResult match_pattern(const data::MhchemData& data, std::string_view name,
                          std::string_view input, Charges& charges);
// The same for a pattern already looked up.
MatchResult match_pattern(const data::MhchemData& data, const data::PatternRef& ref,
                          std::string_view name, std::string_view input,
                          const ExpansionBudget& budget);
MatchResult match_pattern(const data::MhchemData& data, const data::PatternRef& ref,
                          std::string_view name, std::string_view input, Charges& charges);

// The number expressions "(-)(9)^(-9)" (NegativePower) and "(-)(9.,9)(e)(99)" (Scientific),
// matched by the engine alone: what match_pattern, which reads most texts by code, agrees with.
MatchResult match_number_by_engine(data::HandWritten which, std::string_view input,
                                   Charges& charges);

// The bytes a match of the pattern can start with, when that is known.
std::optional<regex::Regex::ByteSet> first_bytes(const data::MhchemData& data,
                                                 const data::PatternRef& ref);

}  // namespace morva_parser::mhchem::patterns
