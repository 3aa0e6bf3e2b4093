/*
 * Loads the chemistry engine's machine tables into an MhchemData. It compiles the named regular
 * expressions, then reads each machine's states, transitions and actions. It then resolves every
 * transition's pattern, next state and actions, and builds candidate lists for each state, keyed
 * by the first input byte. Machines are also placed in a power-of-two slot table that is probed
 * linearly, which name lookups search. get() loads the built-in tables once and ends the program
 * if they fail.
 */
#include "morva-parser/src/mhchem/data.hpp"

#include <fmt/core.h>

#include <array>
#include <map>
#include <utility>

#include "morva-parser/src/mhchem/output_node.hpp"
#include "morva-parser/src/mhchem/patterns.hpp"
#include "morva-types/src/fatal.hpp"

namespace morva_parser::mhchem::data {

namespace {

using LoadResult = std::expected<MhchemData, std::string>;

// Looked up by a linear scan over whole names; "amount" and "amount2" both name the same matcher.
constexpr std::array<std::pair<std::string_view, HandWritten>, 31> kHandWrittenNames{{
    {"{...}", HandWritten::Braces},
    {"{(...)}", HandWritten::BracesInner},
    {"$...$", HandWritten::Dollars},
    {"${(...)}$", HandWritten::DollarBracesInner},
    {"$(...)$", HandWritten::DollarsInner},
    {"[(...)]", HandWritten::BracketsInner},
    {"^{(...)}", HandWritten::SupBracesInner},
    {"_{(...)}", HandWritten::SubBracesInner},
    {"^($...$)", HandWritten::SupDollars},
    {"_($...$)", HandWritten::SubDollars},
    {"\\x{}", HandWritten::Command},
    {"^\\x{}", HandWritten::SupCommand},
    {"_\\x{}", HandWritten::SubCommand},
    {"\\x{}{}", HandWritten::Command2},
    {"^\\x{}{}", HandWritten::SupCommand2},
    {"_\\x{}{}", HandWritten::SubCommand2},
    {"\\ce{(...)}", HandWritten::CeInner},
    {"\\bond{(...)}", HandWritten::BondInner},
    {"\\color{(...)}0", HandWritten::Color0Inner},
    {"\\frac{(...)}", HandWritten::Frac},
    {"\\overset{(...)}", HandWritten::Overset},
    {"\\underset{(...)}", HandWritten::Underset},
    {"\\underbrace{(...)}", HandWritten::Underbrace},
    {"\\color{(...)}{(...)}1", HandWritten::Color1},
    {"\\color(...){(...)}2", HandWritten::Color2},
    {"amount", HandWritten::Amount},
    {"amount2", HandWritten::Amount},
    {"formula$", HandWritten::Formula},
    {"state of aggregation $", HandWritten::StateOfAggregation},
    {"(-)(9)^(-9)", HandWritten::NegativePower},
    {"(-)(9.,9)(e)(99)", HandWritten::Scientific},
}};

// ---- Reading the tables. ----

ActionSpec read_action(const ActionEntry& entry) {
    ActionSpec spec;
    spec.type_ = entry.type_;
    spec.option = entry.option;
    return spec;
}

Task read_task(const TransitionEntry& entry) {
    Task task;
    if (entry.nextState) task.nextState = std::string(*entry.nextState);
    // A task moves exactly when its entry names a next state.
    task.moves = task.nextState.has_value();
    task.revisit = entry.revisit;
    task.toContinue = entry.toContinue;
    task.action_.reserve(entry.action_.size());
    for (const ActionEntry& action : entry.action_) task.action_.push_back(read_action(action));
    return task;
}

MachineDef read_machine(const MachineEntry& entry) {
    MachineDef machine;
    machine.name = entry.name;
    machine.hasLocalActions = entry.hasLocalActions;
    machine.states.reserve(entry.states.size());
    for (const StateEntry& state_entry : entry.states) {
        State& state = machine.states.emplace_back();
        state.name = state_entry.name;
        state.transitions.reserve(state_entry.transitions.size());
        for (const TransitionEntry& item : state_entry.transitions) {
            Transition& transition = state.transitions.emplace_back();
            transition.pattern = item.pattern;
            transition.task = read_task(item);
        }
        // Maps a state's name to its position; if a name repeats, emplace keeps the first
        // position.
        machine.state_index.emplace(state.name, machine.states.size() - 1);
    }
    return machine;
}

// Groups the transitions of a state by the first byte of the input they can match.
void list_candidates(State& state) {
    // Each distinct candidate list is stored once in candidate_pool; the map gives the offset
    // where it was stored, so slots with equal lists share it.
    std::map<std::vector<std::uint16_t>, std::uint32_t> lists;
    // One slot per byte value below kEmptyInput, plus the slot kEmptyInput for the empty input.
    for (std::size_t slot = 0; slot <= State::kEmptyInput; ++slot) {
        std::vector<std::uint16_t> list;
        const char byte = static_cast<char>(slot);
        const std::string_view input =
            slot == State::kEmptyInput ? std::string_view() : std::string_view(&byte, 1);
        for (std::size_t i = 0; i < state.transitions.size(); ++i) {
            if (state.transitions[i].may_match(input))
                list.push_back(static_cast<std::uint16_t>(i));
        }
        const auto [it, added] =
            lists.emplace(std::move(list), static_cast<std::uint32_t>(state.candidate_pool.size()));
        if (added) {
            // Pool layout is a count followed by that many transition indices; e.g. if 'a' and 'b'
            // both may match transitions 0 and 2, both slots hold one offset whose entries are 2,
            // 0, 2.
            state.candidate_pool.push_back(static_cast<std::uint16_t>(it->first.size()));
            state.candidate_pool.insert(state.candidate_pool.end(), it->first.begin(),
                                        it->first.end());
        }
        state.candidate_list[slot] = it->second;
    }
}

// Works out once what every transition's pattern, next state and actions stand for.
void resolve_machine(MachineDef& machine, const MhchemData& data) {
    const expansion_budget::ExpansionBudget no_charges;
    for (State& state : machine.states) {
        for (Transition& transition : state.transitions) {
            transition.matcher = data.resolve_pattern(transition.pattern);
            transition.first_bytes = patterns::first_bytes(data, transition.matcher);
            if (transition.matcher.kind == PatternRef::Kind::Table) {
                const regex::Regex& expression = data.table[transition.matcher.table_index].regex;
                if (expression.matched_by_hand()) transition.by_hand = &expression;
            }
            // Matching keeps no state and charges nothing for the empty text, so its answer
            // there is the same on every call.
            const auto on_empty = patterns::match_pattern(data, transition.matcher,
                                                          transition.pattern, "", no_charges);
            // A match that fails on the empty text still counts as may-match, so such a transition
            // is never skipped for empty input.
            transition.may_match_empty = !on_empty || on_empty->has_value();
            Task& task = transition.task;
            // The position of the next state, or of "*" when it is unknown, or kNoState when
            // neither exists.
            if (task.nextState) task.next_list = machine.list_for(*task.nextState);
            for (ActionSpec& action : task.action_) {
                action.resolved = actions::resolve_action(machine.name, action.type_);
            }
        }
        list_candidates(state);
    }
    // Runs start in state "0", with the same "*" fallback.
    machine.initial_list = machine.list_for("0");
}

std::expected<void, std::string> compile_patterns(std::span<const PatternEntry> entries,
                                                  MhchemData& data) {
    for (const PatternEntry& entry : entries) {
        // Sources are written in JavaScript regex syntax and converted first; the first pattern
        // that fails to compile ends the load, with its name in the message.
        auto compiled = regex::Regex::compile(regex::from_javascript_syntax(entry.source));
        if (!compiled) {
            return std::unexpected("regex compile \"" + std::string(entry.name) +
                                   "\": " + compiled.error());
        }
        // The name maps to the entry's index in table; on a repeated name, emplace keeps the first
        // index while table still gets the new entry.
        data.patterns.emplace(entry.name, data.table.size());
        data.table.push_back({std::string(entry.name), std::move(*compiled)});
    }
    return {};
}

}  // namespace

std::size_t MachineDef::list_for(std::string_view state) const {
    auto it = state_index.find(state);
    // Unknown state names fall back to the wildcard state "*".
    if (it == state_index.end()) it = state_index.find("*");
    return it == state_index.end() ? kNoState : it->second;
}

namespace {

// Where a machine's name starts looking in a table of `slots` (a power of two) slots.
std::size_t machine_slot(std::string_view name, std::size_t slots) {
    const std::size_t ends = name.empty() ? 0
                                          : static_cast<unsigned char>(name.front()) * 3u +
                                                static_cast<unsigned char>(name.back());
    // Example: "ce" has size 2 and ends 'c' and 'e', so ends is 99*3+101 = 398 and the sum is
    // 14+398 = 412; with 16 slots, 412 & 15 = 12.
    return (name.size() * 7 + ends) & (slots - 1);
}

}  // namespace

const MachineDef* MhchemData::machine(std::string_view name) const {
    const std::size_t slots = machine_slots.size();
    // No slots before load has filled the table.
    if (slots == 0) return nullptr;
    // The table is never full: a free slot ends the search.
    for (std::size_t at = machine_slot(name, slots);; at = (at + 1) & (slots - 1)) {
        const auto& [known, machine] = machine_slots[at];
        // A free slot ends the probe: the name is not in the table.
        if (!machine) return nullptr;
        if (same_key(known, name)) return machine;
    }
}

const regex::Regex* MhchemData::pattern(std::string_view name) const {
    const auto it = patterns.find(name);
    return it == patterns.end() ? nullptr : &table[it->second].regex;
}

PatternRef MhchemData::resolve_pattern(std::string_view name) const {
    // Cached results first; before load fills the cache, hand-written names win over table names,
    // and an unknown name yields a default PatternRef.
    if (const auto it = matchers.find(name); it != matchers.end()) return it->second;
    if (const auto hand = hand_written_matcher(name)) {
        return {PatternRef::Kind::HandWritten, *hand, 0};
    }
    const auto it = patterns.find(name);
    if (it != patterns.end()) return {PatternRef::Kind::Table, HandWritten::Braces, it->second};
    return {};
}

std::optional<HandWritten> hand_written_matcher(std::string_view name) {
    for (const auto& [text, matcher] : kHandWrittenNames) {
        if (text == name) return matcher;
    }
    return std::nullopt;
}

namespace {

// The known courses follow the built-in machines of these names.
KnownCourse known_course_of(std::string_view machine) {
    constexpr std::pair<std::string_view, KnownCourse> kCourses[] = {
        {"o", KnownCourse::Element},      {"pq", KnownCourse::Index},
        {"bd", KnownCourse::Charge},      {"a", KnownCourse::Amount},
        {"9,9", KnownCourse::Digits},     {"pu-9,9", KnownCourse::Decimal},
        {"pu", KnownCourse::Unit},        {"pu-2", KnownCourse::UnitText},
        {"ce", KnownCourse::LoneFormula},
    };
    for (const auto& [name, course] : kCourses) {
        if (name == machine) return course;
    }
    return KnownCourse::None;
}

}  // namespace

LoadResult MhchemData::load(const MachineTables& tables) {
    MhchemData data;
    if (auto compiled = compile_patterns(tables.patterns, data); !compiled) {
        return std::unexpected(compiled.error());
    }
    // Another table's machines of the same names are other machines.
    const bool built_in = &tables == &MHCHEM_TABLES;
    for (const MachineEntry& entry : tables.machines) {
        MachineDef machine = read_machine(entry);
        if (built_in) machine.course = known_course_of(machine.name);
        // A later machine of the same name replaces the earlier one.
        data.machines.insert_or_assign(std::string(entry.name), std::move(machine));
    }
    // Hand-written names are cached first, so on a name clash emplace keeps the hand-written
    // matcher.
    for (const auto& [name, matcher] : kHandWrittenNames) {
        data.matchers.emplace(name, data.resolve_pattern(name));
    }
    for (const NamedRegex& entry : data.table) {
        data.matchers.emplace(entry.name, data.resolve_pattern(entry.name));
    }
    // At least four slots per machine, so the table is never full; e.g. 5 machines need 20, so 8
    // grows to 16 and then 32.
    std::size_t slots = 8;
    while (slots < 4 * data.machines.size()) slots *= 2;
    data.machine_slots.assign(slots, {});
    for (auto& [name, machine] : data.machines) {
        // Resolved only after every matcher is cached, since resolution reads the cache and other
        // machines' data.
        resolve_machine(machine, data);
        std::size_t at = machine_slot(name, slots);
        while (data.machine_slots[at].second) at = (at + 1) & (slots - 1);
        data.machine_slots[at] = {name, &machine};
    }
    // Null for any named machine that the tables do not define.
    for (std::size_t i = 0; i < kNamedMachines; ++i)
        data.named[i] = data.machine(kNamedMachineNames[i]);
    return data;
}

LoadResult MhchemData::load() {
    return load(MHCHEM_TABLES);
}

const MhchemData& MhchemDataTable::get() const {
    // A function-local static, so the load runs once even with concurrent callers, and every later
    // call returns the same data.
    static const MhchemData data = [] {
        auto loaded = MhchemData::load();
        if (!loaded) {
            morva_types::morva_fatal(
                fmt::format("mhchem static data must parse and compile: {}", loaded.error()));
        }
        return std::move(*loaded);
    }();
    return data;
}

}  // namespace morva_parser::mhchem::data
