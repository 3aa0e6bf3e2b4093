#include "src/preview/work_deadline.hpp"

namespace quillora_desk::preview {

namespace {

thread_local WorkDeadline* active_deadline = nullptr;

}  // namespace

WorkDeadline::WorkDeadline(Clock::time_point at) : at_(at), outer_(active_deadline) {
    active_deadline = this;
}

WorkDeadline::~WorkDeadline() {
    active_deadline = outer_;
}

bool WorkDeadline::stop_now() {
    WorkDeadline* deadline = active_deadline;
    if (!deadline || Clock::now() < deadline->at_) return false;
    deadline->cut_short_ = true;
    return true;
}

}  // namespace quillora_desk::preview
