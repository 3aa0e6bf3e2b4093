#include "morva-parser/src/mhchem/data.hpp"

#include <fmt/core.h>

#include <array>
#include <map>
#include <utility>

#include "morva-parser/src/mhchem/embedded_documents.hpp"
#include "morva-parser/src/mhchem/output_node.hpp"
#include "morva-parser/src/mhchem/patterns.hpp"
#include "morva-types/src/fatal.hpp"

namespace morva_parser::mhchem::data {

namespace {

using LoadResult = std::expected<MhchemData, std::string>;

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

// ---- Reading records by member name; members a record does not know are skipped. ----

std::expected<std::string, std::string> string_member(const json::Value& object,
                                                      std::string_view key) {
    const json::Value* v = object.find(key);
    if (!v || !v->as_string()) return std::unexpected("missing string member " + std::string(key));
    return *v->as_string();
}

bool bool_member(const json::Value& object, std::string_view key) {
    const json::Value* v = object.find(key);
    return v && v->as_bool() && *v->as_bool();
}

std::expected<ActionSpec, std::string> read_action(const json::Value& value) {
    auto type = string_member(value, "type_");
    if (!type) return std::unexpected(type.error());
    ActionSpec spec;
    spec.type_ = std::move(*type);
    if (const json::Value* option = value.find("option")) spec.option = *option;
    return spec;
}

std::expected<Task, std::string> read_task(const json::Value& value) {
    if (!value.as_object()) return std::unexpected("task is not an object");
    Task task;
    const json::Value* next = value.find("nextState");
    if (next && next->as_string()) task.nextState = *next->as_string();
    task.moves = task.nextState.has_value();
    task.revisit = bool_member(value, "revisit");
    task.toContinue = bool_member(value, "toContinue");
    const json::Value* list = value.find("action_");
    if (!list || !list->as_array()) return std::unexpected("task without action_");
    for (const json::Value& action : *list->as_array()) {
        auto spec = read_action(action);
        if (!spec) return std::unexpected(spec.error());
        task.action_.push_back(std::move(*spec));
    }
    return task;
}

std::expected<MachineDef, std::string> read_machine(const std::string& name,
                                                    const json::Value& value) {
    const json::Value* transitions = value.find("transitions");
    if (!transitions || !transitions->as_object()) {
        return std::unexpected("machine " + name + " without transitions");
    }
    MachineDef machine;
    machine.name = name;
    machine.hasLocalActions = bool_member(value, "hasLocalActions");
    for (const auto& [state_name, list] : *transitions->as_object()) {
        if (!list.as_array()) return std::unexpected("state " + state_name + " is not a list");
        State state;
        state.name = state_name;
        for (const json::Value& item : *list.as_array()) {
            auto pattern = string_member(item, "pattern");
            if (!pattern) return std::unexpected(pattern.error());
            const json::Value* task_value = item.find("task");
            if (!task_value) return std::unexpected("transition without task");
            auto task = read_task(*task_value);
            if (!task) return std::unexpected(task.error());
            Transition& transition = state.transitions.emplace_back();
            transition.pattern = std::move(*pattern);
            transition.task = std::move(*task);
        }
        machine.state_index.emplace(state_name, machine.states.size());
        machine.states.push_back(std::move(state));
    }
    return machine;
}

// Groups the transitions of a state by the first byte of the input they can match.
void list_candidates(State& state) {
    std::map<std::vector<std::uint16_t>, std::uint32_t> lists;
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
            transition.may_match_empty = !on_empty || on_empty->has_value();
            Task& task = transition.task;
            if (task.nextState) task.next_list = machine.list_for(*task.nextState);
            for (ActionSpec& action : task.action_) {
                action.resolved = actions::resolve_action(machine.name, action.type_);
            }
        }
        list_candidates(state);
    }
    machine.initial_list = machine.list_for("0");
}

std::expected<void, std::string> read_patterns(std::string_view document, MhchemData& data) {
    auto patterns = json::read(document);
    if (!patterns) return std::unexpected(patterns.error());
    const json::Value* regex = patterns->find("regex");
    if (!regex || !regex->as_object()) return std::unexpected("patterns_regex: missing regex");
    for (const auto& [name, value] : *regex->as_object()) {
        const std::string* source = value.as_string();
        if (!source) return std::unexpected("pattern not string");
        auto compiled = regex::Regex::compile(regex::from_javascript_syntax(*source));
        if (!compiled) {
            return std::unexpected("regex compile \"" + name + "\": " + compiled.error());
        }
        data.patterns.emplace(name, data.table.size());
        data.table.push_back({name, std::move(*compiled)});
    }
    return {};
}

}  // namespace

std::size_t MachineDef::list_for(std::string_view state) const {
    auto it = state_index.find(state);
    if (it == state_index.end()) it = state_index.find("*");
    return it == state_index.end() ? kNoState : it->second;
}

const MachineDef* MhchemData::machine(std::string_view name) const {
    for (const auto& [known, machine] : machine_list) {
        if (same_key(known, name)) return machine;
    }
    return nullptr;
}

const regex::Regex* MhchemData::pattern(std::string_view name) const {
    const auto it = patterns.find(name);
    return it == patterns.end() ? nullptr : &table[it->second].regex;
}

PatternRef MhchemData::resolve_pattern(std::string_view name) const {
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

LoadResult MhchemData::load(std::string_view machines_document,
                            std::string_view patterns_document) {
    MhchemData data;
    auto machines = json::read(machines_document);
    if (!machines) return std::unexpected(machines.error());
    if (!machines->as_object()) return std::unexpected("machines document is not an object");
    if (auto read = read_patterns(patterns_document, data); !read) {
        return std::unexpected(read.error());
    }
    for (const auto& [name, value] : *machines->as_object()) {
        auto machine = read_machine(name, value);
        if (!machine) return std::unexpected(machine.error());
        data.machines.insert_or_assign(name, std::move(*machine));
    }
    for (const auto& [name, matcher] : kHandWrittenNames) {
        data.matchers.emplace(name, data.resolve_pattern(name));
    }
    for (const NamedRegex& entry : data.table) {
        data.matchers.emplace(entry.name, data.resolve_pattern(entry.name));
    }
    for (auto& [name, machine] : data.machines) {
        resolve_machine(machine, data);
        data.machine_list.emplace_back(name, &machine);
    }
    return data;
}

LoadResult MhchemData::load() {
    return load(MACHINES_DOCUMENT, PATTERNS_DOCUMENT);
}

const MhchemData& MhchemDataTable::get() const {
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
