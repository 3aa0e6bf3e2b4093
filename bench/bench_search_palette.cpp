// The search palette over 1,000 documents: one typed letter of the query, with the frame it
// redraws (the results, their snippets and the whole editor page beneath the palette).

#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "src/app/app_state.hpp"
#include "src/i18n/i18n.hpp"
#include "src/resources/assets.hpp"
#include "src/resources/fonts.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/testing/harness.hpp"

namespace {

using namespace quillora_desk;
using app::AppState;

constexpr std::size_t DOCUMENTS = 1000;

// Some 3 KB of prose per document, different in each.
std::vector<docs::Doc> documents() {
    static const char* words[] = {"quiet",  "river", "Markdown", "sync",    "ledger",  "orbit",
                                  "photon", "maple", "cipher",   "harbour", "lantern", "vector"};
    std::vector<docs::Doc> out;
    for (std::size_t i = 0; i < DOCUMENTS; ++i) {
        std::string content = fmt::format("# Note {} on {}\n\n", i, words[i % 12]);
        for (std::size_t w = 0; content.size() < 3000; ++w) {
            content += words[(i * 7 + w * 5) % 12];
            content += (w % 14 == 13) ? ".\n\n" : " ";
        }
        out.push_back({fmt::format("doc-{}", i), app::title_from_text(content), content,
                       1'700'000'000'000, 1'700'000'000'000});
    }
    return out;
}

struct Palette {
    ui::testing::Harness harness{std::make_shared<resources::Assets>()};
    ui::Entity<AppState> state;

    Palette() {
        char home[] = "/tmp/quillora-bench-XXXXXX";
        if (::mkdtemp(home)) ::setenv("HOME", home, 1);
        std::vector<std::span<const std::uint8_t>> fonts;
        for (const resources::EmbeddedFont& font : resources::embedded_fonts())
            fonts.push_back(font.bytes);
        (void)harness.app().text_system().add_fonts(fonts);
        harness.app().set_global(theme::ThemeGlobal{theme::Theme::light()});
        harness.app().set_global(i18n::LocaleGlobal{0});
        state = harness.open<AppState>(
            {1280, 800}, [](ui::Context<AppState>& cx) { return AppState(cx, false, 0); });
        state.update(harness.app(), [](AppState& s, ui::Context<AppState>& cx) {
            s.shared.workspace.docs = documents();
            cx.notify();
        });
        harness.run_until_parked();
        harness.key("ctrl-k");
        harness.run_until_parked();
    }
};

// One letter after another of a query and back: each iteration types a letter and draws the
// frame, then removes it (outside the timing) so that the query stays short.
void type_letters(benchmark::State& st, std::string_view prefix, std::string_view letter,
                  bool sidebar = true) {
    static Palette palette;
    ui::testing::Harness& h = palette.harness;
    palette.state.update(h.app(), [&](AppState& s, ui::Context<AppState>& cx) {
        s.page.sidebar_open = sidebar;
        cx.notify();
    });
    h.type(prefix);
    h.run_until_parked();
    for (auto _ : st) {
        h.type(letter);
        h.run_until_parked();
        st.PauseTiming();
        h.key("backspace");
        h.run_until_parked();
        st.ResumeTiming();
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) h.key("backspace");
    h.run_until_parked();
}

// The first letter: nearly every document matches.
void BM_SearchFirstLetter(benchmark::State& st) {
    type_letters(st, "", "o");
}
BENCHMARK(BM_SearchFirstLetter)->Unit(benchmark::kMillisecond);

// A letter that narrows the query to a word.
void BM_SearchNarrowingLetter(benchmark::State& st) {
    type_letters(st, "lante", "r");
}
BENCHMARK(BM_SearchNarrowingLetter)->Unit(benchmark::kMillisecond);

void BM_SearchFirstLetterWithoutSidebar(benchmark::State& st) {
    type_letters(st, "", "o", false);
}
BENCHMARK(BM_SearchFirstLetterWithoutSidebar)->Unit(benchmark::kMillisecond);

}  // namespace
