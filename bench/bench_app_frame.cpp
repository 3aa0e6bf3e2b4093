// The whole application's cost of one keystroke, from the key press to the finished frame: the
// editor's edit, the document's store, the block re-parse, building the page's element tree,
// layout and painting, in a 1280 × 800 window with the program's own fonts. Over the first
// sample document (about fifty lines) and over the large fixture with all its formulas.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/app/app_state.hpp"
#include "src/i18n/i18n.hpp"
#include "src/preview/preview_state.hpp"
#include "src/resources/assets.hpp"
#include "src/resources/fonts.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/testing/harness.hpp"

namespace {

using namespace quillora_desk;

void register_fonts(ui::App& app) {
    std::vector<std::span<const std::uint8_t>> fonts;
    for (const resources::EmbeddedFont& font : resources::embedded_fonts()) {
        fonts.push_back(font.bytes);
    }
    (void)app.text_system().add_fonts(fonts);
}

// The application state over a fresh HOME with the editor focused, its caret where a document
// opens, as the program's own typing benchmark has it.
class Session {
  public:
    explicit Session(const char* fixture) {
        char pattern[] = "/tmp/quillora-bench-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) home_ = pattern;
        ::setenv("HOME", home_.c_str(), 1);
        // The fixture is looked up under fixtures/ of the working directory.
        if (::chdir(QUILLORA_SOURCE_DIR) != 0) return;
        if (fixture) {
            ::setenv("QUILLORA_FIXTURE", fixture, 1);
        } else {
            ::unsetenv("QUILLORA_FIXTURE");
        }
        harness_ = std::make_unique<ui::testing::Harness>(std::make_shared<resources::Assets>());
        register_fonts(app());
        app().set_global(theme::ThemeGlobal{theme::Theme::light()});
        app().set_global(i18n::LocaleGlobal{0});
        state_ = harness_->open<app::AppState>({1280, 800}, [](ui::Context<app::AppState>& cx) {
            return app::AppState(cx, false, 0);
        });
        const auto editor = state_->read(app()).shared.workspace.editor;
        harness_->window().focus(editor.read(app()).focus_handle);
        harness_->draw(true);
    }
    ~Session() {
        state_.reset();
        harness_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ui::testing::Harness& harness() { return *harness_; }
    ui::App& app() { return harness_->app(); }
    ui::Entity<app::AppState>& state() { return *state_; }
    // Runs what waits for the loop until nothing does, the preview's look-ahead to its end.
    void settle() {
        for (int turns = 0; turns < 10000; ++turns) {
            harness_->run_until_parked();
            if (!state_->read(app()).page.preview_state->look_ahead.pending()) return;
        }
    }
    [[nodiscard]] bool ready() const { return harness_ != nullptr; }

  private:
    std::filesystem::path home_;
    std::unique_ptr<ui::testing::Harness> harness_;
    std::optional<ui::Entity<app::AppState>> state_;
};

// Typing a letter and taking it out again, in turn, keeps the document at its length.
void keystrokes(benchmark::State& state, const char* fixture) {
    Session session(fixture);
    if (!session.ready()) {
        state.SkipWithError("no temporary HOME or source folder");
        return;
    }
    bool type = true;
    for (auto _ : state) {
        session.harness().key(type ? "a" : "backspace");
        type = !type;
    }
}

void BM_KeystrokeSmallDocument(benchmark::State& state) {
    keystrokes(state, nullptr);
}
BENCHMARK(BM_KeystrokeSmallDocument)->Unit(benchmark::kMillisecond);

void BM_KeystrokeLargeFixture(benchmark::State& state) {
    keystrokes(state, "large.md");
}
BENCHMARK(BM_KeystrokeLargeFixture)->Unit(benchmark::kMillisecond);

// The chapter: Chinese prose with some 500 inline and 170 display formulas.
void BM_KeystrokeChapter(benchmark::State& state) {
    keystrokes(state, "chapter.md");
}
BENCHMARK(BM_KeystrokeChapter)->Unit(benchmark::kMillisecond);

// A frame without an edit: what every frame costs that only the caret's blink or a hover asks for.
void redraws(benchmark::State& state, const char* fixture) {
    Session session(fixture);
    if (!session.ready()) {
        state.SkipWithError("no temporary HOME or source folder");
        return;
    }
    for (auto _ : state) session.harness().draw(true);
}

void BM_RedrawLargeFixture(benchmark::State& state) {
    redraws(state, "large.md");
}
BENCHMARK(BM_RedrawLargeFixture)->Unit(benchmark::kMillisecond);

void BM_RedrawChapter(benchmark::State& state) {
    redraws(state, "chapter.md");
}
BENCHMARK(BM_RedrawChapter)->Unit(benchmark::kMillisecond);

// A frame of the wheel over the preview of the chapter, 60 points a step from its top to its
// end and back: the frames of scrolling the preview.
void BM_PreviewScrollChapter(benchmark::State& state) {
    Session session("chapter.md");
    if (!session.ready()) {
        state.SkipWithError("no temporary HOME or source folder");
        return;
    }
    const ui::Bounds pane = session.harness().bounds("preview-scroll");
    const ui::Point over{pane.origin.x + pane.size.width / 2, pane.origin.y + 100};
    int direction = -1, steps = 0;
    for (auto _ : state) {
        session.harness().scroll(over, ui::ScrollDelta::pixels({0, 60.0f * direction}));
        session.harness().draw();
        // About 30,000 points of preview: turn back at either end.
        if (++steps == 500) {
            steps = 0;
            direction = -direction;
        }
    }
}
BENCHMARK(BM_PreviewScrollChapter)->Unit(benchmark::kMillisecond);

// One step of the preview-scroll run: the preview pane alone scrolled to `fraction` of its range
// and the frame drawn. Not inlined, so that an instruction count can take the steps alone
// (valgrind --toggle-collect='*scroll_preview_to*').
[[gnu::noinline]] void scroll_preview_to(Session& session, float fraction) {
    session.state().update(session.app(), [&](app::AppState& s, ui::Context<app::AppState>& cx) {
        s.page.preview_scroll.set_offset(
            {0, -fraction * s.page.preview_scroll.max_offset().height});
        cx.notify();
    });
    session.harness().draw(true);
}

// The preview pane scrolled by itself over the large fixture as the program's preview-scroll
// benchmark does: its 240 steps from the top to the end, every frame bringing blocks into view
// that the frame before did not build. Between the steps the loop runs what waits for it (the
// preview's look-ahead among it) untimed, as the program's 8 ms between steps let it. The
// counters give the frames' 50th and 99th percentiles and the time between them.
void BM_PreviewScrollLargeFixture(benchmark::State& state) {
    Session session("large.md");
    if (!session.ready()) {
        state.SkipWithError("no temporary HOME or source folder");
        return;
    }
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::duration<double, std::milli>;
    constexpr std::size_t STEPS = 240;
    std::vector<double> frame_ms;
    double between_ms = 0;
    std::size_t step = 0;
    session.settle();
    for (auto _ : state) {
        const auto start = Clock::now();
        scroll_preview_to(session, static_cast<float>(step % STEPS + 1) / STEPS);
        const auto drawn = Clock::now();
        frame_ms.push_back(Ms(drawn - start).count());
        state.PauseTiming();
        session.settle();
        between_ms += Ms(Clock::now() - drawn).count();
        state.ResumeTiming();
        ++step;
    }
    std::sort(frame_ms.begin(), frame_ms.end());
    const auto at = [&](double q) {
        return frame_ms[static_cast<std::size_t>(std::lround(q * (frame_ms.size() - 1)))];
    };
    if (!frame_ms.empty()) {
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["between_ms"] = between_ms / static_cast<double>(frame_ms.size());
    }
}
BENCHMARK(BM_PreviewScrollLargeFixture)->Iterations(240)->Unit(benchmark::kMillisecond);

}  // namespace
