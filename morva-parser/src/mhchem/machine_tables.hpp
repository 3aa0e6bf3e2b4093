#pragma once

// The chemistry engine's data as tables of the program: the thirteen state machines of \ce and
// \pu and the table of named regular expressions, in the order of mhchem's published data
// (generated into machine_tables_data.cpp by tools/mhchem-data/generate.sh). MhchemData is built
// from them on the first \ce or \pu.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace morva_parser::mhchem::data {

// The "option" of an action: the data holds whole numbers ("output"), texts ("bond", "insert",
// ...) and truth values ("- after o/d").
using OptionValue = std::variant<std::int32_t, std::string_view, bool>;
using Option = std::optional<OptionValue>;

constexpr Option option_integer(std::int32_t value) {
    return OptionValue(std::in_place_type<std::int32_t>, value);
}
constexpr Option option_text(std::string_view text) {
    return OptionValue(std::in_place_type<std::string_view>, text);
}
constexpr Option option_truth(bool value) {
    return OptionValue(std::in_place_type<bool>, value);
}

struct ActionEntry {
    std::string_view type_;
    Option option;
};

struct TransitionEntry {
    std::string_view pattern;
    std::optional<std::string_view> nextState;  // none keeps the current state
    bool revisit = false;
    bool toContinue = false;
    std::span<const ActionEntry> action_;
};

struct StateEntry {
    std::string_view name;
    std::span<const TransitionEntry> transitions;  // in match order
};

struct MachineEntry {
    std::string_view name;
    std::span<const StateEntry> states;
    bool hasLocalActions = false;
};

// An expression as the data writes it (JavaScript syntax).
struct PatternEntry {
    std::string_view name;
    std::string_view source;
};

struct MachineTables {
    std::span<const MachineEntry> machines;
    std::span<const PatternEntry> patterns;
};

// The tables of mhchem 3.3.0.
extern const MachineTables MHCHEM_TABLES;

}  // namespace morva_parser::mhchem::data
