// Chemistry runs on every preview frame: the cost of \ce and \pu from argument to TeX, and
// through the whole parse, for typical formulas and for a deeply braced one.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "morva-parser/src/mhchem/mhchem.hpp"
#include "morva-parser/src/mhchem/tex_tokens.hpp"
#include "morva-parser/src/parser.hpp"

namespace {

struct Notation {
    const char* mode;
    const char* text;
};

const Notation kNotations[] = {
    {"ce", "H2O"},
    {"ce", "SO4^2-"},
    {"ce", "CO2 + H2O -> H2CO3"},
    // Ten species with states of aggregation and a labelled arrow.
    {"ce",
     "2Na(s) + 2H2O(l) + CO2(g) + CaCl2(aq) + Fe^{3+} ->[H2O] 2NaOH(aq) + H2(g) + CaCO3(s) + "
     "FeCl3 + SO4^2-"},
    {"pu", "1.5e3 m/s"},
};

void BM_ChemToTex(benchmark::State& state) {
    const Notation& n = kNotations[state.range(0)];
    for (auto _ : state) {
        auto tex = morva_parser::mhchem::chem_parse_str_with_resources(
            n.text, n.mode, morva_parser::stack_safety::make_depth_state(),
            morva_parser::expansion_budget::ExpansionBudget());
        benchmark::DoNotOptimize(tex);
    }
}
BENCHMARK(BM_ChemToTex)->DenseRange(0, 4);

// A conversion whose budget runs out at its last charge: it is made a second time with
// each charge on its own, so that the refusal reads as single charges would have it.
void BM_ChemToTexRefused(benchmark::State& state) {
    const Notation& n = kNotations[state.range(0)];
    using morva_parser::expansion_budget::Cost;
    using morva_parser::expansion_budget::ExpansionBudget;
    // What the conversion costs, and so how much room leaves its last byte out.
    const ExpansionBudget probe;
    (void)morva_parser::mhchem::chem_parse_str_with_resources(
        n.text, n.mode, morva_parser::stack_safety::make_depth_state(), probe);
    const std::uint64_t room = probe.used().bytes - 1;
    for (auto _ : state) {
        const ExpansionBudget budget;
        (void)budget.charge(Cost{0, budget.limits().bytes - room, 0}, "bench");
        auto tex = morva_parser::mhchem::chem_parse_str_with_resources(
            n.text, n.mode, morva_parser::stack_safety::make_depth_state(), budget);
        benchmark::DoNotOptimize(tex);
    }
}
BENCHMARK(BM_ChemToTexRefused)->Arg(0)->Arg(3);

// The whole parse of the macro call: argument, conversion, and the parse of the TeX it writes.
void BM_ChemParse(benchmark::State& state) {
    const Notation& n = kNotations[state.range(0)];
    const std::string formula = std::string("\\") + n.mode + "{" + n.text + "}";
    for (auto _ : state) {
        auto nodes = morva_parser::parser::parse(formula);
        benchmark::DoNotOptimize(nodes);
    }
}
BENCHMARK(BM_ChemParse)->DenseRange(0, 4);

// The two steps of the macro after the conversion, alone: the TeX that the conversion writes
// lexed back into tokens, and parsed as a formula of its own. With BM_ChemToTex and BM_ChemParse
// they tell how the whole parse of a \ce divides between the machines and the parser.
std::string converted(const Notation& n) {
    auto tex = morva_parser::mhchem::chem_parse_str_with_resources(
        n.text, n.mode, morva_parser::stack_safety::make_depth_state(),
        morva_parser::expansion_budget::ExpansionBudget());
    return tex ? *tex : std::string();
}

void BM_ChemTexLex(benchmark::State& state) {
    const std::string tex = converted(kNotations[state.range(0)]);
    for (auto _ : state) {
        auto tokens = morva_parser::mhchem::lex_tex_in_one_charge(
            tex, morva_parser::expansion_budget::ExpansionBudget());
        benchmark::DoNotOptimize(tokens);
    }
}
BENCHMARK(BM_ChemTexLex)->DenseRange(0, 4);

void BM_ChemTexParse(benchmark::State& state) {
    const std::string tex = converted(kNotations[state.range(0)]);
    for (auto _ : state) {
        auto nodes = morva_parser::parser::parse(tex);
        benchmark::DoNotOptimize(nodes);
    }
}
BENCHMARK(BM_ChemTexParse)->DenseRange(0, 4);

void BM_ChemNestedBraces(benchmark::State& state) {
    const auto depth = static_cast<std::size_t>(state.range(0));
    const std::string formula =
        "\\ce{" + std::string(depth, '{') + "H2O" + std::string(depth, '}') + "}";
    for (auto _ : state) {
        auto nodes = morva_parser::parser::parse(formula);
        benchmark::DoNotOptimize(nodes);
    }
}
BENCHMARK(BM_ChemNestedBraces)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_ChemOpenBraces(benchmark::State& state) {
    // Unbalanced: the argument never ends.
    const std::string formula =
        "\\ce{" + std::string(static_cast<std::size_t>(state.range(0)), '{');
    for (auto _ : state) {
        auto nodes = morva_parser::parser::parse(formula);
        benchmark::DoNotOptimize(nodes);
    }
}
BENCHMARK(BM_ChemOpenBraces)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
