// The sign-in countdown.
#include <chrono>

#include "src/app/app_state.hpp"

namespace quillora_desk::app {

using namespace std::chrono_literals;

// Each call bumps `countdown_generation_`, so the task of an earlier countdown sees a mismatch at
// its next tick and stops.
void AppState::tick_countdown(ui::Context<AppState>& cx) {
    const std::uint64_t generation = ++countdown_generation_;
    cx.spawn([generation](ui::WeakEntity<AppState> weak, ui::App app) -> ui::Task {
          for (;;) {
              // One decrement per second, until the countdown reaches zero.
              co_await app.timer(1000ms);
              const auto more = weak.update(app, [&](AppState& state, ui::Context<AppState>& scx) {
                  // A newer countdown took over, or something else already ended this one.
                  if (state.countdown_generation_ != generation || state.countdown == 0) {
                      return false;
                  }
                  --state.countdown;
                  scx.notify();
                  return state.countdown > 0;
              });
              // `more` is empty once the state is gone and false once this countdown has ended;
              // either ends the task.
              if (!more || !*more) co_return;
          }
      }).detach();
}

}  // namespace quillora_desk::app
