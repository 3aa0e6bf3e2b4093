#pragma once
// Tasks on the foreground executor: coroutines that run on the UI thread
// between frames and wait with `co_await cx.timer(...)`.
//
//   cx.spawn([weak = cx.weak_entity()](ui::App cx) -> ui::Task {
//     co_await cx.timer(std::chrono::milliseconds(900));
//     weak.update(cx, [](State& s, ui::Context<State>& cx) { ... cx.notify(); });
//   }).detach();
//
// The callable passed to spawn is kept alive for as long as its coroutine, so
// its captures stay valid across waits. A Task that is destroyed before it
// was detached is cancelled at its next wait; a detached one runs to its end.

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>

namespace ui {

namespace detail {
class AppImpl;

struct TaskState {
    std::coroutine_handle<> handle;
    std::shared_ptr<void> keep_alive;
    AppImpl* app = nullptr;
    bool detached = false;
    bool done = false;
    bool running = false;
    TaskState() = default;
    TaskState(const TaskState&) = delete;
    TaskState& operator=(const TaskState&) = delete;
    ~TaskState() {
        if (handle) handle.destroy();
    }
};
}  // namespace detail

class [[nodiscard]] Task {
  public:
    struct promise_type {
        std::weak_ptr<detail::TaskState> state;
        Task get_return_object() {
            auto s = std::make_shared<detail::TaskState>();
            s->handle = std::coroutine_handle<promise_type>::from_promise(*this);
            state = s;
            return Task(std::move(s));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    ~Task() = default;

    // Lets the task run to its end without this handle.
    void detach();
    [[nodiscard]] bool is_done() const { return !state_ || state_->done; }

    // Internal: used by spawn.
    [[nodiscard]] const std::shared_ptr<detail::TaskState>& state() const { return state_; }

  private:
    explicit Task(std::shared_ptr<detail::TaskState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::TaskState> state_;
};

// `co_await cx.timer(d)`: resumes the task after d on the executor's clock.
struct TimerAwaiter {
    detail::AppImpl* app;
    std::chrono::nanoseconds duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> handle) const;
    void await_resume() const noexcept {}
};

}  // namespace ui
