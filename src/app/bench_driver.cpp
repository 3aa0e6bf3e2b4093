// The benchmark driver: typing or scrolling steps through the same paths as the user's input,
// then the report line and the end of the program.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "morva-types/src/utf8.hpp"
#include "src/app/app_state.hpp"
#include "src/base/bench_state.hpp"
#include "src/base/env.hpp"
#include "src/base/trace.hpp"

namespace quillora_desk::app {

using namespace std::chrono_literals;
using editor_view::EditorView;

namespace {

// The caret at a fraction of the text (on the character boundary there), scrolled into view
// with the preview following, so that typing measures that place of the document.
void put_caret(AppState& state, double fraction, ui::Context<AppState>& cx) {
    state.shared.workspace.editor.update(cx, [&](EditorView& view, ui::Context<EditorView>& ecx) {
        const std::string& text = view.text();
        const double share = std::clamp(fraction, 0.0, 1.0);
        const std::size_t at = morva_types::utf8::floor_boundary(
            text, static_cast<std::size_t>(static_cast<double>(text.size()) * share));
        view.cursor = view.anchor = at;
        if (const auto vline = view.layout->vline_containing(at)) {
            view.scroll_y =
                std::clamp(view.layout->vlines[*vline].y - 300, 0.0f, view.scroll_range(800.0f));
        }
        view.emit_scrolled(ecx);
        ecx.notify();
    });
}

// Typing: one "a" at the caret per step, through the same path as a keystroke.
void type_one_letter(AppState& state, ui::Context<AppState>& cx) {
    state.shared.workspace.editor.update(cx, [](EditorView& view, ui::Context<EditorView>& ecx) {
        view.snapshot();
        view.replace_range(view.selection_start(), view.selection_end(), "a", ecx);
    });
}

// Scroll: 24 points further down per step, within the editor's scrollable range.
void scroll_one_step(AppState& state, ui::Context<AppState>& cx) {
    state.shared.workspace.editor.update(cx, [](EditorView& view, ui::Context<EditorView>& ecx) {
        const float range = view.scroll_range(800.0f);
        view.scroll_y = std::min(range, std::max(view.scroll_y + 24.0f, 0.0f));
        view.emit_scrolled(ecx);
        ecx.notify();
    });
}

// Preview scroll: the preview pane alone, as the wheel over it does, a step further towards
// the document's end each time, so that the run goes from its top to its end.
void scroll_preview_one_step(AppState& state, std::size_t step, std::size_t steps,
                             ui::Context<AppState>& cx) {
    const float fraction = static_cast<float>(step + 1) / static_cast<float>(steps);
    state.page.preview_scroll.set_offset(
        {0, -fraction * state.page.preview_scroll.max_offset().height});
    cx.notify();
}

}  // namespace

void AppState::bench_task(ui::Context<AppState>& cx) {
    // Where typing happens, as a fraction of the text; at its start without the switch.
    const std::optional<std::string> at = env::value("QUILLORA_BENCH_AT");
    const std::optional<double> caret_at = at ? env::parse_decimal(*at) : std::optional<double>();
    cx.spawn([caret_at](ui::WeakEntity<AppState> weak, ui::App app) -> ui::Task {
          co_await app.timer(500ms);
          if (caret_at && std::isfinite(*caret_at)) {
              weak.update(app, [&](AppState& state, ui::Context<AppState>& scx) {
                  put_caret(state, *caret_at, scx);
              });
              // The frames that lay out the new place are not the benchmark's.
              co_await app.timer(100ms);
          }
          BenchState* bench = app.try_global<BenchState>();
          if (!bench) co_return;
          bench->started = true;
          const BenchKind kind = bench->kind;
          auto step_due = app.now();
          for (std::size_t step = 0; step < bench->steps; ++step) {
              const Instant mark = std::chrono::steady_clock::now();
              const bool alive = weak.update(app, [&](AppState& state, ui::Context<AppState>& scx) {
                  switch (kind) {
                      case BenchKind::Typing:
                          type_one_letter(state, scx);
                          break;
                      case BenchKind::Scroll:
                          scroll_one_step(state, scx);
                          break;
                      case BenchKind::PreviewScroll:
                          scroll_preview_one_step(state, step, bench->steps, scx);
                          break;
                  }
              });
              if (!alive) break;
              bench = app.try_global<BenchState>();
              if (!bench) co_return;
              bench->last_input = mark;
              // A fixed pace, like a device sending input on its own clock: the steps fall on
              // a grid 8 ms apart however long each took and however late its timer woke, so
              // the frames come as often as the steps when the application keeps up with them.
              // A step that ran past the next one's time starts the grid again from now, rather
              // than sending the missed steps in a burst.
              const auto waited_from = app.now();
              step_due = std::max(step_due + 8ms, waited_from);
              co_await app.timer(step_due - waited_from);
              bench = app.try_global<BenchState>();
              if (!bench) co_return;
          }
          co_await app.timer(120ms);
          if (const BenchState* done = app.try_global<BenchState>()) {
              write_diagnostic(done->report());
          }
          app.quit();
      }).detach();
}

}  // namespace quillora_desk::app
