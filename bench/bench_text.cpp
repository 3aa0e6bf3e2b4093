// The UI layer's text system on long text: a paragraph of a mebibyte, shaped and wrapped once,
// then laid out again after each one-letter edit in its middle, as the preview does on every
// keystroke; and the same measured at the narrowest width.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "ui/src/detail/text_layout.hpp"
#include "ui/src/testing/harness.hpp"
#include "ui/src/ui.hpp"

namespace {

std::string words(std::size_t bytes) {
    static const char* pool[] = {"office", "flow", "a",     "reflected", "typesetting", "of",
                                 "fjord",  "long", "lines", "stay",      "quick",       "brown"};
    std::string text;
    std::uint32_t pick = 1;
    while (text.size() < bytes) {
        pick = pick * 1103515245u + 12345u;
        text += std::string(pool[(pick >> 16) % 12]) + " ";
    }
    return text;
}

void BM_EditLongParagraph(benchmark::State& state) {
    ui::testing::Harness harness;
    auto& impl = harness.app().text_system().impl();
    std::string text = words(static_cast<std::size_t>(state.range(0)) << 10);
    const auto layout = [&] {
        ui::TextRun run{text.size(), ui::Font{"DejaVu Serif"}, ui::black(), {}, {}, {}};
        const std::span<const ui::TextRun> runs(&run, 1);
        benchmark::DoNotOptimize(impl.measure(text, 15, runs, 0));
        benchmark::DoNotOptimize(impl.wrapped(text, 15, runs, 536));
        impl.end_frame();
    };
    layout();
    const std::size_t middle = text.find(' ', text.size() / 2);
    for (auto _ : state) {
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(middle), 'a');
        layout();
    }
}
BENCHMARK(BM_EditLongParagraph)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
