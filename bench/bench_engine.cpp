// The preview lays every formula out again on each frame: parse, layout and display-list
// conversion per formula, alone and together, over a corpus of inline and display formulas of
// every command family (engine_corpus.hpp); the mean per formula over the everyday and the long
// formulas of notes (everyday_corpus.hpp, long_corpus.hpp); and the allocations of the symbol
// and metric lookups that the layout makes per glyph.
//
// Timings follow the load of the machine: run pinned to one core (taskset -c 2 bench_engine)
// and read the load printed beside each figure.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bench/corpora.hpp"
#include "morva-font/src/metrics.hpp"
#include "morva-font/src/symbols.hpp"
#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/engine/symbol.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"
#include "morva-types/src/heap_settings.hpp"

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

// As in the application, which makes the same settings at start-up.
const bool kHeapKept = morva_types::heap_settings::keep_freed_memory();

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

long minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The one-minute load average, to read beside a timing taken on a shared machine.
double load_average() {
    double load = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = 0;
        std::fclose(file);
    }
    return load;
}

// The lists of a corpus's formulas, each kept until its formula is typeset again: the preview
// holds its formulas' lists from one frame to the next in the same way.
using KeptLists = std::vector<morva_types::display_item::DisplayList>;

void typeset_corpus(const std::vector<LayoutOptions>& options, const quillora_bench::Corpus& corpus,
                    KeptLists& kept) {
    for (std::size_t i = 0; i < corpus.formulas.size(); ++i) {
        auto parsed = morva_parser::parser::parse(corpus.formulas[i].tex);
        if (!parsed) continue;
        auto box = morva_layout::engine::layout(*parsed, options[i]);
        kept[i] = morva_layout::to_display::to_display_list(std::move(box));
        benchmark::DoNotOptimize(kept[i]);
    }
}

// Each iteration typesets a whole corpus, as a preview holding its formulas does on a frame.
// The counters give the mean per formula: its time ("per_formula"), its allocations, and the
// page faults it causes once a first pass has warmed the heap up (near zero when the memory of
// one formula is kept for the next instead of being handed back to the system).
void BM_CorpusMean(benchmark::State& state, const quillora_bench::Corpus& corpus) {
    std::vector<LayoutOptions> options;
    for (const Formula& f : corpus.formulas) options.push_back(options_for(f));
    KeptLists kept(corpus.formulas.size());
    typeset_corpus(options, corpus, kept);
    const std::uint64_t allocations_before = g_allocations.load(std::memory_order_relaxed);
    const long faults_before = minor_faults();
    for (auto _ : state) typeset_corpus(options, corpus, kept);
    const double formulas = static_cast<double>(corpus.formulas.size());
    const double runs = formulas * static_cast<double>(state.iterations());
    state.counters["per_formula"] = benchmark::Counter(
        formulas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs"] =
        static_cast<double>(g_allocations.load(std::memory_order_relaxed) - allocations_before) /
        runs;
    state.counters["faults"] = static_cast<double>(minor_faults() - faults_before) / runs;
    state.counters["load"] = load_average();
}

double smallest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
double largest(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

void three_runs(benchmark::internal::Benchmark* b) {
    b->Repetitions(3)->ComputeStatistics("min", smallest)->ComputeStatistics("max", largest);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_CorpusMean, everyday, quillora_bench::kEverydayNotes)->Apply(three_runs);
BENCHMARK_CAPTURE(BM_CorpusMean, long, quillora_bench::kLongNotes)->Apply(three_runs);

// The lookups the symbol layout makes for every glyph; the counter must stay at 0.
void BM_SymbolAndMetricLookups(benchmark::State& state) {
    using morva_types::font_id::FontId;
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
