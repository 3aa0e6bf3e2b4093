// Instruction counts per formula of the engine's corpora, for callgrind (count_instructions.sh
// runs it): unlike wall-clock medians they repeat on a loaded machine. For each formula the
// parse alone and parse + layout + display list run a fixed number of times, each measured loop
// between a start and a dump of callgrind's counters.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "bench/corpora.hpp"
#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"
#include "morva-types/src/heap_settings.hpp"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

namespace {

using morva_layout::layout_options::LayoutOptions;
using morva_types::math_style::MathStyle;

void run_all_stages(const quillora_bench::Formula& f, const LayoutOptions& options) {
    auto parsed = morva_parser::parser::parse(f.tex);
    if (!parsed) return;
    auto box = morva_layout::engine::layout(*parsed, options);
    auto list = morva_layout::to_display::to_display_list(std::move(box));
    asm volatile("" : : "r"(list.items.data()) : "memory");
}

// The counts of one formula: its parse alone, then all stages, each run `iterations` times.
void count(const quillora_bench::Formula& f, const std::string& name, int iterations,
           bool one_profile) {
    LayoutOptions options;
    options.style = f.display ? MathStyle::Display : MathStyle::Text;
    // Once outside the counts: the process-wide tables are built on first use.
    const bool parses = morva_parser::parser::parse(f.tex).has_value();
    run_all_stages(f, options);
    std::printf("%s %d %s\n", name.c_str(), iterations, parses ? "ok" : "fails");

    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < iterations; ++i) {
        auto parsed = morva_parser::parser::parse(f.tex);
        asm volatile("" : : "r"(&parsed) : "memory");
    }
    CALLGRIND_TOGGLE_COLLECT;
    const std::string parse_label = name + " parse";
    if (!one_profile) CALLGRIND_DUMP_STATS_AT(parse_label.c_str());

    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < iterations; ++i) run_all_stages(f, options);
    CALLGRIND_TOGGLE_COLLECT;
    const std::string all_label = name + " all";
    if (!one_profile) CALLGRIND_DUMP_STATS_AT(all_label.c_str());
}

}  // namespace

// Arguments: ITERATIONS [NAME_FILTER [profile]]. NAME_FILTER keeps the formulas whose label holds
// it ("everyday/" or "long/" picks a corpus). With "profile" the counts are not dumped per
// formula: one callgrind profile covers the whole run, for callgrind_annotate.
int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string only = argc > 2 ? argv[2] : "";
    const bool one_profile = argc > 3 && std::string(argv[3]) == "profile";
    morva_types::heap_settings::keep_freed_memory();  // as the application does
    for (const quillora_bench::Corpus& corpus : quillora_bench::kCorpora) {
        for (const quillora_bench::Formula& f : corpus.formulas) {
            const std::string name = quillora_bench::label_of(corpus, f);
            if (only.empty() || name.find(only) != std::string::npos) {
                count(f, name, iterations, one_profile);
            }
        }
    }
    return 0;
}
