// The preview lays every formula out again on each frame: parse, layout and display-list
// conversion per formula, alone and together, over a corpus of inline and display formulas of
// every command family (engine_corpus.hpp), and the allocations of the symbol and metric
// lookups that the layout makes per glyph.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bench/engine_corpus.hpp"
#include "morva-font/src/metrics.hpp"
#include "morva-font/src/symbols.hpp"
#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/engine/symbol.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"

// Counts every allocation of the program, so that a benchmark can report how many its loop
// made.
namespace {
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace

// The replaced operators pair malloc with free; GCC cannot see that they belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using morva_layout::layout_options::LayoutOptions;
using morva_types::math_style::MathStyle;

using quillora_bench::Formula;
using quillora_bench::kEngineCorpus;

LayoutOptions options_for(const Formula& f) {
    LayoutOptions options;
    options.style = f.display ? MathStyle::Display : MathStyle::Text;
    return options;
}

const Formula& formula(const benchmark::State& state) {
    return kEngineCorpus[state.range(0)];
}

// A formula the parser cannot read yet (its command handlers are still to come) is skipped, so
// that no figure measures an error path.
bool parse_or_skip(benchmark::State& state, morva_parser::parse_node::NodeList& out) {
    auto parsed = morva_parser::parser::parse(formula(state).tex);
    if (!parsed) {
        state.SkipWithError(("does not parse: " + parsed.error().message).c_str());
        return false;
    }
    out = std::move(*parsed);
    return true;
}

void label(benchmark::State& state) {
    state.SetLabel(std::string(formula(state).family) + "/" + formula(state).name);
}

void BM_Parse(benchmark::State& state) {
    label(state);
    morva_parser::parse_node::NodeList nodes;
    if (!parse_or_skip(state, nodes)) return;
    for (auto _ : state) {
        auto result = morva_parser::parser::parse(formula(state).tex);
        benchmark::DoNotOptimize(result);
    }
}

void BM_Layout(benchmark::State& state) {
    label(state);
    morva_parser::parse_node::NodeList nodes;
    if (!parse_or_skip(state, nodes)) return;
    const LayoutOptions options = options_for(formula(state));
    for (auto _ : state) {
        auto box = morva_layout::engine::layout(nodes, options);
        benchmark::DoNotOptimize(box);
    }
}

void BM_DisplayList(benchmark::State& state) {
    label(state);
    morva_parser::parse_node::NodeList nodes;
    if (!parse_or_skip(state, nodes)) return;
    const auto box = morva_layout::engine::layout(nodes, options_for(formula(state)));
    for (auto _ : state) {
        auto list = morva_layout::to_display::to_display_list(box);
        benchmark::DoNotOptimize(list);
    }
}

// What the preview pays per formula and frame.
void BM_AllStages(benchmark::State& state) {
    label(state);
    morva_parser::parse_node::NodeList nodes;
    if (!parse_or_skip(state, nodes)) return;
    const LayoutOptions options = options_for(formula(state));
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
        auto parsed = morva_parser::parser::parse(formula(state).tex);
        auto box = morva_layout::engine::layout(*parsed, options);
        auto list = morva_layout::to_display::to_display_list(std::move(box));
        benchmark::DoNotOptimize(list);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void corpus(benchmark::internal::Benchmark* b) {
    b->DenseRange(0, static_cast<int>(quillora_bench::kEngineCorpusSize) - 1);
}

BENCHMARK(BM_Parse)->Apply(corpus);
BENCHMARK(BM_Layout)->Apply(corpus);
BENCHMARK(BM_DisplayList)->Apply(corpus);
BENCHMARK(BM_AllStages)->Apply(corpus);

// The lookups the symbol layout makes for every glyph; the counter must stay at 0.
void BM_SymbolAndMetricLookups(benchmark::State& state) {
    using morva_font::font_id::FontId;
    const char* const names[] = {"x", "\\alpha", "+", "\\leq", "\\sum", "2", "\\infty"};
    (void)morva_font::symbols::get_symbol("x", morva_types::Mode::Math);  // builds the maps
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
        for (const char* name : names) {
            const auto symbol = morva_font::symbols::get_symbol(name, morva_types::Mode::Math);
            const std::uint32_t cp = symbol ? symbol->codepoint : 'x';
            benchmark::DoNotOptimize(
                morva_layout::engine::resolve_symbol_char(name, morva_types::Mode::Math));
            benchmark::DoNotOptimize(morva_font::metrics::get_char_metrics(FontId::MathItalic, cp));
            benchmark::DoNotOptimize(
                morva_font::metrics::get_char_metrics(FontId::MainRegular, cp));
        }
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SymbolAndMetricLookups);

}  // namespace
