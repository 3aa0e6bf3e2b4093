// Work done ahead of need, between frames, gives the loop back at a deadline; a frame's own work
// never stops short. While a WorkDeadline lives, the long steps of the preview's work it covers
// (planning the words of a line one by one) ask it whether to go on.
#pragma once

#include <chrono>

namespace quillora_desk::preview {

class PreviewState;

class WorkDeadline {
  public:
    using Clock = std::chrono::steady_clock;

    WorkDeadline(PreviewState& state, Clock::time_point at);
    ~WorkDeadline();
    WorkDeadline(const WorkDeadline&) = delete;
    WorkDeadline& operator=(const WorkDeadline&) = delete;

    // Whether the work in progress for `state` is to stop now: its deadline has passed. The one
    // asking stops and leaves its work undone, which the deadline then records as cut short.
    static bool stop_now(PreviewState& state);
    [[nodiscard]] bool cut_short() const { return cut_short_; }

  private:
    PreviewState& state_;
    Clock::time_point at_;
    WorkDeadline* outer_;
    bool cut_short_ = false;
};

}  // namespace quillora_desk::preview
