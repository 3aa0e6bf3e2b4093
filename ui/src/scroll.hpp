#pragma once
// A handle to a scroll container's position. The application keeps it and
// binds a container to it with track_scroll; the layout writes the limits.

#include <memory>

#include "ui/src/geometry.hpp"

namespace ui {

namespace detail {
struct ScrollState {
    Point offset;       // y ≤ 0 once scrolled down: the content moves up
    Size max_offset;    // positive extents, from the last layout
    Bounds bounds;      // the container, from the last layout
    Size content_size;  // of the content inside the padding, from the last layout
};
}  // namespace detail

class ScrollHandle {
  public:
    ScrollHandle() : state_(std::make_shared<detail::ScrollState>()) {}
    [[nodiscard]] Point offset() const { return state_->offset; }
    // Kept within (−max_offset, 0) by the next layout.
    void set_offset(Point offset) { state_->offset = offset; }
    [[nodiscard]] Size max_offset() const { return state_->max_offset; }
    [[nodiscard]] Bounds bounds() const { return state_->bounds; }
    [[nodiscard]] const std::shared_ptr<detail::ScrollState>& state() const { return state_; }
    friend bool operator==(const ScrollHandle& a, const ScrollHandle& b) {
        return a.state_ == b.state_;
    }

  private:
    std::shared_ptr<detail::ScrollState> state_;
};

}  // namespace ui
