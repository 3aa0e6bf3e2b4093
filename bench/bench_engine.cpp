// The preview lays every formula out again on each frame: parse, layout and display-list
// conversion per formula, alone and together, over a corpus of inline and display formulas,
// and the allocations of the symbol and metric lookups that the layout makes per glyph.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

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

struct Formula {
    const char* name;
    const char* tex;
    bool display;
};

// Inline and display formulas, short and long, of the kinds documents hold.
const Formula kCorpus[] = {
    {"inline_letter", "x", false},
    {"inline_pythagoras", "a^2 + b^2 = c^2", false},
    {"inline_euler", "e^{i\\pi} + 1 = 0", false},
    {"inline_fraction", "\\frac{a+b}{c-d}", false},
    {"inline_sum", "\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}", false},
    {"inline_root", "x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}", false},
    {"inline_accents", "\\hat{x} + \\vec{v} = \\bar{y}", false},
    {"inline_stretchy_accent", "\\overrightarrow{AB}", false},
    {"inline_arrow", "A \\xrightarrow[k]{h\\nu} B", false},
    {"inline_wide_hat", "\\widehat{xyz}", false},
    {"display_brace", "\\overbrace{a + b + c}^{n} = \\underbrace{x + y}_{m}", true},
    {"display_fractions", "\\frac{1}{1 + \\frac{1}{1 + \\frac{1}{x_1^2 + x_2^2}}}", true},
    {"display_integral", "\\int_0^1 f(x)\\,dx = \\lim_{n\\to\\infty} \\sum_{k=1}^n f(k/n)/n", true},
    {"inline_left_right_sum_bold", "\\left( \\sum_{i=1}^n \\mathbf{x}_i \\right)^2", false},
    {"inline_operators", "\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1 = \\max_k \\log \\det A_k",
     false},
    {"inline_text_fonts", "f(x) = 0 \\text{ for all } x \\in \\mathbb{R} \\setminus \\mathcal{N}",
     false},
    {"display_middle",
     "\\left\\{ x \\in \\mathbb{Z} \\middle| \\frac{x^2}{\\bigl(1+x\\bigr)} > "
     "\\operatorname*{argmax}_{k} \\boldsymbol{\\alpha}_k \\right\\}",
     true},
    {"display_tall_delimiters",
     "\\left[ \\int_0^1 \\left( \\frac{\\displaystyle \\sum_{n} a_n}{\\prod_m b_m} \\right) dx "
     "\\right]",
     true},
    {"display_long",
     "a_1 + a_2 + a_3 + a_4 + a_5 + a_6 + a_7 + a_8 = b^1 \\cdot b^2 \\cdot b^3 \\cdot b^4 "
     "\\leq \\frac{\\alpha + \\beta}{\\gamma - \\delta} \\times \\frac{x_{i,j}^2}{y_{k}}",
     true},
    {"inline_spacing", "a\\,b\\;c\\kern1em d\\hspace{2em}e\\mkern18mu f\\enspace g", false},
    {"inline_colour_boxes",
     "\\color{red} a + \\colorbox{yellow}{b} + \\fbox{c} = \\textcolor[rgb]{0,0,1}{d}", false},
    {"display_cancel",
     "\\cancel{x} + \\bcancel{xy} + \\xcancel{abc} = \\sout{xyz} \\phase{-60^\\circ} "
     "\\slashed{\\partial}",
     true},
    {"inline_links", "\\href{https://example.org}{jumpy} + \\url{https://example.org/a~b}", false},
    {"inline_positioning",
     "\\raisebox{0.5em}{x}\\rule[-1pt]{1em}{2pt}\\smash[t]{\\vphantom{y}}\\mathllap{/}= "
     "\\pmb{x}\\vcenter{y}",
     false},
    {"inline_html_style",
     "\\htmlStyle{color: red; font-weight: bold; text-decoration: underline}{abc}", false},
    // Multi-line mathematics: a matrix of short entries and a block of aligned equations.
    {"display_pmatrix_10x10",
     "\\begin{pmatrix}a & b & c & d & e & f & g & h & i & j \\\\ k & l & m & n & o & p & q "
     "& r & s & t \\\\ u & v & w & x & y & z & a & b & c & d \\\\ e & f & g & h & i & j & "
     "k & l & m & n \\\\ o & p & q & r & s & t & u & v & w & x \\\\ y & z & a & b & c & d "
     "& e & f & g & h \\\\ i & j & k & l & m & n & o & p & q & r \\\\ s & t & u & v & w & "
     "x & y & z & a & b \\\\ c & d & e & f & g & h & i & j & k & l \\\\ m & n & o & p & q "
     "& r & s & t & u & v\\end{pmatrix}",
     true},
    {"display_aligned_20_rows",
     "\\begin{aligned}x_{1} &= a + b \\\\ x_{2} &= a + b \\\\ x_{3} &= a + b \\\\ x_{4} &= "
     "a + b \\\\ x_{5} &= a + b \\\\ x_{6} &= a + b \\\\ x_{7} &= a + b \\\\ x_{8} &= a + "
     "b \\\\ x_{9} &= a + b \\\\ x_{10} &= a + b \\\\ x_{11} &= a + b \\\\ x_{12} &= a + b "
     "\\\\ x_{13} &= a + b \\\\ x_{14} &= a + b \\\\ x_{15} &= a + b \\\\ x_{16} &= a + b "
     "\\\\ x_{17} &= a + b \\\\ x_{18} &= a + b \\\\ x_{19} &= a + b \\\\ x_{20} &= a + "
     "b\\end{aligned}",
     true},
    // A commutative square, and a proof tree of 15 inferences (8 unary over axioms, 7 binary).
    {"display_cd_square", "\\begin{CD}A @>f>> B\\\\ @VgVV @VVhV\\\\ C @>>k> D\\end{CD}", true},
    {"display_prooftree_15",
     "\\begin{prooftree}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\AxiomC{\\Gamma \\vdash A}\\UnaryInfC{\\Gamma \\vdash A \\lor B}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\LeftLabel{\\land I}\\BinaryInfC{\\Gamma \\vdash C}"
     "\\end{prooftree}",
     true},
};

LayoutOptions options_for(const Formula& f) {
    LayoutOptions options;
    options.style = f.display ? MathStyle::Display : MathStyle::Text;
    return options;
}

const Formula& formula(const benchmark::State& state) {
    return kCorpus[state.range(0)];
}

// A formula the parser cannot read yet (its command handlers are still to come) is skipped.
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
    state.SetLabel(formula(state).name);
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
        auto list = morva_layout::to_display::to_display_list(box);
        benchmark::DoNotOptimize(list);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void corpus(benchmark::internal::Benchmark* b) {
    b->DenseRange(0, static_cast<int>(std::size(kCorpus)) - 1);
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
