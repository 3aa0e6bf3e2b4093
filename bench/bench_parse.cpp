// The TeX front end runs for every formula on every preview render: parse cost, and the cost of
// the parse tree's compact JSON form.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva-parser/src/macro_expander/builtins.hpp"
#include "morva-parser/src/parser.hpp"

namespace {

const char* const kFormulas[] = {
    "x",
    "a^2 + b^2 = c^2",
    "\\frac{-b}{2a} + \\dfrac{x_1^{2}}{\\binom{n}{k}}",
    "{a \\over b} \\above 1.5pt {c \\choose d}",
    "x'' \xC3\xA9 x\xC2\xB2\xE2\x82\x83 \\verb|code| \\genfrac(]{0pt}{2}{a}{b}",
};

void BM_Parse(benchmark::State& state) {
    const std::string formula = kFormulas[state.range(0)];
    for (auto _ : state) {
        auto nodes = morva_parser::parser::parse(formula);
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * formula.size()));
}
BENCHMARK(BM_Parse)->DenseRange(0, 4);

// Formulas written with a text macro and with what it stands for: the difference is the cost
// of one expansion (the lookup, lexing the replacement text and charging it).
const std::pair<const char*, const char*> kMacroAndSymbol[] = {
    {"a\\ne b", "a\\neq b"},
    {"a\\rarr b", "a\\rightarrow b"},
    {"a\\image b", "a\\Im b"},
};

void BM_ParseWithTextMacro(benchmark::State& state) {
    const std::string formula = kMacroAndSymbol[state.range(0)].first;
    for (auto _ : state) {
        auto nodes = morva_parser::parser::parse(formula);
        benchmark::DoNotOptimize(nodes);
    }
}
BENCHMARK(BM_ParseWithTextMacro)->DenseRange(0, 2);

void BM_ParseWithWhatTheMacroStandsFor(benchmark::State& state) {
    const std::string formula = kMacroAndSymbol[state.range(0)].second;
    for (auto _ : state) {
        auto nodes = morva_parser::parser::parse(formula);
        benchmark::DoNotOptimize(nodes);
    }
}
BENCHMARK(BM_ParseWithWhatTheMacroStandsFor)->DenseRange(0, 2);

// The making of the built-in macro table, done once per process before the first formula.
void BM_BuildBuiltinMacros(benchmark::State& state) {
    for (auto _ : state) {
        auto map = morva_parser::macro_expander::build_builtin_macros();
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_BuildBuiltinMacros);

void BM_ParseLong(benchmark::State& state) {
    std::string formula;
    for (int i = 0; i < state.range(0); ++i)
        formula += "\\frac{x_" + std::to_string(i) + "}{y^2} + ";
    for (auto _ : state) {
        auto nodes = morva_parser::parser::parse(formula);
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * formula.size()));
}
BENCHMARK(BM_ParseLong)->Arg(10)->Arg(100)->Arg(1000);

void BM_Serialize(benchmark::State& state) {
    std::string formula;
    for (int i = 0; i < 100; ++i) formula += "\\frac{x_" + std::to_string(i) + "}{y^2} + ";
    const auto nodes = morva_parser::parser::parse(formula).value();
    std::string json;
    for (auto _ : state) {
        json.clear();
        morva_parser::parse_node::serialize_list(nodes, json);
        benchmark::DoNotOptimize(json.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_Serialize);

// Formulas of about a mebibyte must end, with their result or their limit's error, within
// 100 ms on one core: the chemistry input of 900 KB, the mebibyte of sums and the megabyte of a
// reaction, and inputs that used to make the engine look through the rest of its input at
// every step or copy a long argument at every level.
std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

const std::vector<std::string>& huge_formulas() {
    static const std::vector<std::string> formulas = {
        "\\pu{" + repeated("1.2e3 kJ mol-1 ", 60'000) + "}",
        repeated("x+", 1 << 19),
        "\\ce{" + repeated("H2O + ", 166'666) + "}",
        "\\ce{" + repeated("\\color", 150'000) + "}",
        "\\ce{" + repeated("\\alpha", 150'000) + "}",
        "\\text{" + repeated("a", 1 << 20) + "}",
        repeated("\\text{", 30) + repeated("a", 1 << 20) + repeated("}", 30),
        "\\begin{CD}" + repeated("A@>>>B\\\\", 100'000) + "\\end{CD}",
        "\\Braket{" + repeated("a", 1 << 20) + "}",
    };
    return formulas;
}

void BM_HugeFormula(benchmark::State& state) {
    const std::string& formula = huge_formulas()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        auto nodes = morva_parser::parser::parse(formula);
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * formula.size()));
}
BENCHMARK(BM_HugeFormula)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace
