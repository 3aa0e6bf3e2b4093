#pragma once
// A handle to a scroll container's position. The application keeps it and
// binds a container to it with track_scroll; the layout writes the limits.

#include <cstdint>
#include <memory>
#include <optional>

#include "ui/src/geometry.hpp"

namespace ui {

namespace detail {
struct ScrollState {
    Point offset;       // y ≤ 0 once scrolled down: the content moves up
    Size max_offset;    // positive extents, from the last layout
    Bounds bounds;      // the container, from the last layout
    Size content_size;  // of the content inside the padding, from the last layout
    // Scroll anchoring (see ScrollHandle::set_anchoring): the element the last layout anchored
    // the view to, by its key, and its top below the content's top.
    bool anchoring = false;
    std::optional<std::uint64_t> anchor_key;
    float anchor_top = 0;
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
    // With anchoring on, a container scrolled away from its top keeps what it shows in place
    // while the content above changes height, as browsers do: each layout keeps the element it
    // anchored the view to (the first element with an id that shows, or one with an id inside it
    // when its top is hidden) where it was on the screen, moving the offset by what that
    // element moved in the content.
    void set_anchoring(bool on) { state_->anchoring = on; }
    [[nodiscard]] const std::shared_ptr<detail::ScrollState>& state() const { return state_; }
    friend bool operator==(const ScrollHandle& a, const ScrollHandle& b) {
        return a.state_ == b.state_;
    }

  private:
    std::shared_ptr<detail::ScrollState> state_;
};

}  // namespace ui
