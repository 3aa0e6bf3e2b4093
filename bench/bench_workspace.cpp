// Typing in the whole workspace as the user meets it: the page with its sidebar, editor, preview
// and status bar in a 1280 × 800 window over a docs.json written at run time. Each iteration is
// one keystroke in the middle of the active document, through the same path as the keyboard,
// up to its paint and the work after it (saves and timers), so the time per iteration is the
// UI thread's time per keystroke.
//
// Counters: latency_p50 / latency_p99 (ms, input to the editor's paint, as benchmark mode
// measures it), rss_mb and peak_rss_mb (the process's resident memory after the run).
// QUILLORA_BENCH_STEPS sets the keystrokes per case (200 by default).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "src/app/app_state.hpp"
#include "src/base/bench_state.hpp"
#include "src/base/file_io.hpp"
#include "src/docs/docs_json.hpp"
#include "src/i18n/i18n.hpp"
#include "src/resources/assets.hpp"
#include "src/resources/fonts.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/testing/harness.hpp"

namespace {

using namespace quillora_desk;
using app::AppState;
using editor_view::EditorView;

// ------------------------------------------------------------------ documents made at run time

// A small deterministic generator, so that every run types into the same text.
class Words {
  public:
    std::string next() {
        static constexpr std::string_view LETTERS = "etaoinshrdlucmfwypvbgkjqxz";
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::size_t length = 2 + (state_ >> 60) % 9;
        std::string word;
        for (std::size_t i = 0; i < length; ++i) {
            word.push_back(LETTERS[(state_ >> (8 + 3 * i)) % 13 + (i % 2) * 13]);
        }
        return word;
    }

  private:
    std::uint64_t state_ = 0x5eed;
};

// One line of words, `bytes` long: a pasted log or minified text.
std::string one_long_line(std::size_t bytes) {
    Words words;
    std::string text;
    text.reserve(bytes + 16);
    while (text.size() < bytes) text += words.next() + ' ';
    text.resize(bytes);
    return text;
}

// One line that repeats "lorem ipsum ", `bytes` long: the words before every white space are
// the same.
std::string one_repeated_phrase(std::size_t bytes) {
    constexpr std::string_view PHRASE = "lorem ipsum ";
    std::string text;
    text.reserve(bytes + PHRASE.size());
    while (text.size() < bytes) text += PHRASE;
    text.resize(bytes);
    return text;
}

// Lines of words about 80 characters long, `bytes` in all.
std::string short_lines(std::size_t bytes) {
    Words words;
    std::string text;
    text.reserve(bytes + 128);
    std::string line;
    while (text.size() < bytes) {
        line.clear();
        while (line.size() < 72) line += words.next() + ' ';
        line.back() = '\n';
        text += line;
    }
    return text;
}

// `lines` lines: paragraphs with an inline formula each, between empty lines.
std::string paragraphs_with_formulas(std::size_t lines) {
    Words words;
    std::string text = "# Notes\n";
    for (std::size_t i = 1; i < lines; ++i) {
        if (i % 2 == 1) {
            text += "\n";
            continue;
        }
        std::string line = "Paragraph " + std::to_string(i) + " sets $x_{" + std::to_string(i) +
                           "}^2 + \\frac{a}{b}$ among";
        while (line.size() < 90) line += ' ' + words.next();
        text += line + "\n";
    }
    return text;
}

// Notes around a table of `columns` columns: a heading, a paragraph, the table (a header and
// three rows of short cells) and a paragraph after it.
std::string wide_table(std::size_t columns) {
    Words words;
    std::string text = "# Measurements\n\nEvery sensor of the run, one column each:\n\n";
    std::string header = "|", separator = "|", rows[3] = {"|", "|", "|"};
    // Appended one text at a time: GCC's restrict check misreads `" " + string` sums at -O3.
    for (std::size_t c = 0; c < columns; ++c) {
        header.append(" s").append(std::to_string(c)).append(" |");
        separator += "---|";
        for (std::string& row : rows) row.append(" ").append(words.next()).append(" |");
    }
    text.append(header).append("\n").append(separator).append("\n");
    for (const std::string& row : rows) text.append(row).append("\n");
    text += "\nThe readings drift";
    while (text.size() % 80 != 0) text.append(" ").append(words.next());
    return text + ".\n";
}

// `count` documents of about 200 bytes; the first one is active.
std::vector<docs::Doc> many_documents(std::size_t count) {
    Words words;
    std::vector<docs::Doc> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string content = "# Document " + std::to_string(i) + "\n\n";
        while (content.size() < 200) content += words.next() + ' ';
        out.push_back({"doc-" + std::to_string(i), "Document " + std::to_string(i), content,
                       1795000000000 - i, 1795000000000 - i});
    }
    return out;
}

std::vector<docs::Doc> one_document(std::string content) {
    return {
        {"doc-1", app::title_from_text(content), std::move(content), 1795000000000, 1795000000000}};
}

// ------------------------------------------------------------------ the workspace

std::size_t steps() {
    const char* value = std::getenv("QUILLORA_BENCH_STEPS");
    const long parsed = value ? std::strtol(value, nullptr, 10) : 0;
    return parsed > 0 ? static_cast<std::size_t>(parsed) : 200;
}

double megabytes_of(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) return std::strtod(line.c_str() + 7, nullptr) / 1024.0;
    }
    return 0;
}

// A fresh HOME holding the documents, and the application's page over it.
class Workspace {
  public:
    // The caret after the first white space from `caret_at` of the text on (0: its start).
    Workspace(const std::vector<docs::Doc>& documents, bool preview, double caret_at = 0.5) {
        open(documents, preview);
        put_caret(caret_at);
        BenchState bench(BenchKind::Typing);
        bench.started = true;
        app().set_global(std::move(bench));
    }
    // The window over the documents up to its first frame, as start-up opens it.
    Workspace(const std::vector<docs::Doc>& documents, bool preview, std::nullopt_t) {
        open(documents, preview);
    }

    ~Workspace() {
        state_ = {};
        harness_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // One letter at the caret, as the keyboard types it, then the frame and the save after it;
    // the application's clock moves on by the benchmark mode's 8 ms between keystrokes, so that
    // its timers run as they would.
    void keystroke() {
        const auto mark = std::chrono::steady_clock::now();
        with_editor([](EditorView& view, ui::Context<EditorView>& cx) {
            view.snapshot();
            view.replace_range(view.selection_start(), view.selection_end(), "a", cx);
        });
        app().try_global<BenchState>()->last_input = mark;
        harness_->advance(std::chrono::milliseconds(8));
    }

    const std::vector<double>& latencies() { return app().try_global<BenchState>()->latency_ms; }
    // From the window's opening to the end of its first frame, the store's load included.
    double open_seconds() const { return open_seconds_; }

  private:
    ui::App& app() { return harness_->app(); }

    void open(const std::vector<docs::Doc>& documents, bool preview) {
        char pattern[] = "/tmp/quillora-bench-XXXXXX";
        home_ = ::mkdtemp(pattern);
        ::setenv("HOME", home_.c_str(), 1);
        ::unsetenv("QUILLORA_FIXTURE");
        const auto store = home_ / ".quillora-desk" / "docs.json";
        ensure_parent_folder(store);
        write_file_atomically(store, docs::serialize_docs(documents));

        harness_ = std::make_unique<ui::testing::Harness>(std::make_shared<resources::Assets>());
        std::vector<std::span<const std::uint8_t>> fonts;
        for (const resources::EmbeddedFont& font : resources::embedded_fonts())
            fonts.push_back(font.bytes);
        (void)harness_->app().text_system().add_fonts(fonts);
        harness_->app().set_global(theme::ThemeGlobal{theme::Theme::light()});
        harness_->app().set_global(i18n::LocaleGlobal{0});
        const auto opening = std::chrono::steady_clock::now();
        state_ = harness_->open<AppState>(
            {1280, 800}, [](ui::Context<AppState>& cx) { return AppState(cx, false, 0); });
        open_seconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - opening).count();
        with_state([&](AppState& s, ui::Context<AppState>&) { s.page.preview_open = preview; });
        harness_->window().focus(
            state_.read(app()).shared.workspace.editor.read(app()).focus_handle);
        harness_->draw(true);
    }

    template <class F>
    void with_state(F&& f) {
        state_.update(app(), [&](AppState& s, ui::Context<AppState>& cx) { f(s, cx); });
        harness_->run_until_parked();
    }
    template <class F>
    void with_editor(F&& f) {
        state_.update(app(), [&](AppState& s, ui::Context<AppState>& cx) {
            s.shared.workspace.editor.update(
                cx, [&](EditorView& view, ui::Context<EditorView>& ecx) { f(view, ecx); });
        });
    }

    // The caret after a word at a fraction of the text, scrolled into view, the preview following
    // the editor as a wheel scroll makes it.
    void put_caret(double fraction) {
        with_editor([&](EditorView& view, ui::Context<EditorView>& cx) {
            const std::string& text = view.text();
            std::size_t at = 0;
            if (fraction > 0) {
                at = text.find(' ', static_cast<std::size_t>(static_cast<double>(text.size()) *
                                                             std::min(fraction, 1.0)));
                if (at == std::string::npos) at = text.size();
            }
            view.cursor = view.anchor = at;
            if (const auto vline = view.layout->vline_containing(at)) {
                view.scroll_y = std::max(view.layout->vlines[*vline].y - 300, 0.0f);
            }
            view.emit_scrolled(cx);
            cx.notify();
        });
        harness_->run_until_parked();
    }

    std::filesystem::path home_;
    double open_seconds_ = 0;
    std::unique_ptr<ui::testing::Harness> harness_;
    ui::Entity<AppState> state_;
};

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(static_cast<double>(samples.size() - 1) * fraction +
                                            0.5)];
}

void type_into(benchmark::State& state, const std::vector<docs::Doc>& documents, bool preview,
               double caret_at = 0.5) {
    Workspace workspace(documents, preview, caret_at);
    for (auto _ : state) workspace.keystroke();
    const std::vector<double>& latency = workspace.latencies();
    state.counters["latency_p50"] = percentile(latency, 0.5);
    state.counters["latency_p99"] = percentile(latency, 0.99);
    state.counters["rss_mb"] = megabytes_of("VmRSS:");
    state.counters["peak_rss_mb"] = megabytes_of("VmHWM:");
}

// ------------------------------------------------------------------ the cases

// A single line of 256 KiB or 1 MiB, with the preview shown (1) or hidden (0), of varied words
// (0) or of "lorem ipsum " repeated (1).
void BM_TypeInOneLongLine(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 10;
    type_into(state,
              one_document(state.range(2) ? one_repeated_phrase(bytes) : one_long_line(bytes)),
              state.range(1) != 0);
}
BENCHMARK(BM_TypeInOneLongLine)
    ->ArgsProduct({{256, 1024}, {0, 1}, {0, 1}})
    ->Iterations(static_cast<benchmark::IterationCount>(steps()))
    ->Unit(benchmark::kMillisecond);

// The same, typing at the start of a line of 1 MiB with the preview shown: every cut after the
// caret moves, as in the program's own typing benchmark, whose caret starts there.
void BM_TypeAtStartOfOneLongLine(benchmark::State& state) {
    const std::size_t bytes = std::size_t{1} << 20;
    type_into(state,
              one_document(state.range(0) ? one_repeated_phrase(bytes) : one_long_line(bytes)),
              true, 0);
}
BENCHMARK(BM_TypeAtStartOfOneLongLine)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(static_cast<benchmark::IterationCount>(steps()))
    ->Unit(benchmark::kMillisecond);

// 1 MiB and 10 MiB of 80-character lines, the preview hidden (0) or shown (1).
void BM_TypeInShortLines(benchmark::State& state) {
    type_into(state, one_document(short_lines(static_cast<std::size_t>(state.range(0)) << 20)),
              state.range(1) != 0);
}
BENCHMARK(BM_TypeInShortLines)
    ->ArgsProduct({{1, 10}, {0, 1}})
    ->Iterations(static_cast<benchmark::IterationCount>(steps()))
    ->Unit(benchmark::kMillisecond);

// 10,000 and 100,000 documents of about 200 bytes in the sidebar.
void BM_TypeWithManyDocuments(benchmark::State& state) {
    type_into(state, many_documents(static_cast<std::size_t>(state.range(0))), true);
}
BENCHMARK(BM_TypeWithManyDocuments)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(static_cast<benchmark::IterationCount>(steps()))
    ->Unit(benchmark::kMillisecond);

// Documents of 50, 5,000 and 50,000 lines of paragraphs with a formula each, in one run, so that
// their latencies compare.
void BM_TypeInLongDocument(benchmark::State& state) {
    type_into(state,
              one_document(paragraphs_with_formulas(static_cast<std::size_t>(state.range(0)))),
              true);
}
BENCHMARK(BM_TypeInLongDocument)
    ->Arg(50)
    ->Arg(5'000)
    ->Arg(50'000)
    ->Iterations(static_cast<benchmark::IterationCount>(steps()))
    ->Unit(benchmark::kMillisecond);

// A table of 10,000 columns in a short document, typing in its heading (0), in the table (1) and
// in the paragraph after it (2), the preview shown: the table is built only where it shows.
void BM_TypeNearAWideTable(benchmark::State& state) {
    const std::string text = wide_table(10'000);
    double caret_at = 0;
    if (state.range(0) == 1) caret_at = static_cast<double>(text.find("| s5000 |")) / text.size();
    if (state.range(0) == 2) caret_at = 1;
    type_into(state, one_document(text), true, caret_at);
}
BENCHMARK(BM_TypeNearAWideTable)
    ->DenseRange(0, 2)
    ->Iterations(static_cast<benchmark::IterationCount>(steps()))
    ->Unit(benchmark::kMillisecond);

// Opening the window over a document of 50,000 lines, a formula in each paragraph, up to the end
// of its first frame: the time start-up spends between the first frame and activation.
void BM_OpenLongDocument(benchmark::State& state) {
    const std::vector<docs::Doc> documents =
        one_document(paragraphs_with_formulas(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        const Workspace workspace(documents, true, std::nullopt);
        state.SetIterationTime(workspace.open_seconds());
    }
}
BENCHMARK(BM_OpenLongDocument)
    ->Arg(50'000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
