/*
 * Nests deadlines on a PreviewState as a stack: construction pushes, destruction pops, so they
 * must end in reverse order; stop_now tests only the innermost deadline and marks it cut short
 * once passed.
 */
#include "src/preview/work_deadline.hpp"

#include "src/preview/preview_state.hpp"

namespace quillora_desk::preview {

WorkDeadline::WorkDeadline(PreviewState& state, Clock::time_point at)
    : state_(state), at_(at), outer_(state.deadline) {
    state.deadline = this;
}

WorkDeadline::~WorkDeadline() {
    state_.deadline = outer_;
}

bool WorkDeadline::stop_now(PreviewState& state) {
    WorkDeadline* deadline = state.deadline;
    if (!deadline || Clock::now() < deadline->at_) return false;
    deadline->cut_short_ = true;
    return true;
}

}  // namespace quillora_desk::preview
