// Symbol-table and glyph-metric lookups: the layout makes several per character of every
// formula on each preview frame.

#include <benchmark/benchmark.h>

#include <string_view>

#include "morva-font/src/metrics.hpp"
#include "morva-font/src/symbols.hpp"

namespace {

using morva_font::symbols::Mode;

constexpr std::string_view FORMULA_TOKENS[] = {
    "\\int",  "_",    "0", "^",       "\\infty", "e",      "^",      "-",
    "x",      "^",    "2", "\\,",     "d",       "x",      "=",      "\\frac",
    "\\sqrt", "\\pi", "2", "\\alpha", "\\leq",   "\u2192", "\u4E2D", "\\beta",
};

// symbol_maps is called once before the timed loop, so whatever it does on first use is not
// counted against the lookups.
void BM_GetSymbolByName(benchmark::State& state) {
    morva_font::symbols::symbol_maps();
    for (auto _ : state) {
        for (std::string_view token : FORMULA_TOKENS) {
            benchmark::DoNotOptimize(morva_font::symbols::get_symbol(token, Mode::Math));
        }
    }
    // Items are tokens: each iteration looks up all 24 entries of FORMULA_TOKENS, so the reported
    // rate is lookups per second.
    state.SetItemsProcessed(state.iterations() * std::size(FORMULA_TOKENS));
}
BENCHMARK(BM_GetSymbolByName);

void BM_GetSymbolByCodepoint(benchmark::State& state) {
    morva_font::symbols::symbol_maps();
    std::uint32_t cp = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(morva_font::symbols::get_symbol_by_codepoint(cp, Mode::Math));
        // Steps by 37 and wraps into 0 to 16383 with the mask, so the lookups range over many code
        // points instead of repeating one; from 16380 the next is 16417 & 0x3FFF = 33.
        cp = (cp + 37) & 0x3FFF;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetSymbolByCodepoint);

void BM_GetCharMetrics(benchmark::State& state) {
    using morva_types::font_id::FontId;
    std::uint32_t cp = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(morva_font::metrics::get_char_metrics(FontId::MainRegular, cp));
        benchmark::DoNotOptimize(morva_font::metrics::get_char_metrics(FontId::MathItalic, cp));
        // Same wrap at 16384 with a stride of 13, so each code point is looked up in both fonts
        // before moving on.
        cp = (cp + 13) & 0x3FFF;
    }
    // Two lookups per iteration, one per font.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_GetCharMetrics);

}  // namespace
