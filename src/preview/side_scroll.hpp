// Scrollers that move sideways inside the column: a display formula wider than it, a formula of a
// line that no line can hold, a table of more columns than fit. Under each, a thin indicator
// shows how far it is scrolled while the pointer is over it, for a moment after it moved, and
// while it is dragged; dragging the indicator scrolls it.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "src/preview/recent_cache.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::preview {

// What a sideways scroller keeps from frame to frame.
struct SideScroll {
    ui::ScrollHandle handle;
    float seen_offset = 0;  // how far it was scrolled when its indicator was last painted
    std::optional<std::chrono::steady_clock::time_point> moved_at;
    bool hovered = false;
    bool hide_due = false;  // a redraw is on its way for when the indicator is to go
};
using SharedSideScroll = std::shared_ptr<SideScroll>;

// next_frame() is called once per preview frame.
class SideScrolls {
  public:
    // While one lives, the scrollers made are those of block `index`.
    class InBlock {
      public:
        explicit InBlock(std::size_t index);
        ~InBlock();
        InBlock(const InBlock&) = delete;
        InBlock& operator=(const InBlock&) = delete;

      private:
        std::size_t outer_block_;
        std::unordered_map<std::string, std::size_t> outer_seen_;
    };

    // The scroller of the current block that shows `what` (a formula's source, say), the first
    // of those showing it that was not asked for yet: the one of the frames before while the
    // block keeps it at that place.
    SharedSideScroll slot(std::string_view what);
    void next_frame() { slots_.next_frame(); }

    // An indicator being dragged: its scroller, where the pointer and the scroller were when the
    // drag began, and how many px the scroller moves per px of the pointer.
    struct Drag {
        SharedSideScroll scroll;
        float from_x = 0;
        float from_offset = 0;
        float per_px = 0;
    };
    std::optional<Drag> drag;

    // The preview's scrollers (the UI thread's).
    static SideScrolls& shared();

  private:
    RecentCache<SharedSideScroll> slots_;
    std::size_t block_ = 0;
    std::unordered_map<std::string, std::size_t> seen_;
};

// `content` in a scroller of its own bound to `scroll`, as wide as its parent gives it, with the
// indicator under it: the element to place (a flex item of its parent, say).
ui::Div side_scroller(const SharedSideScroll& scroll, ui::AnyElement content,
                      const theme::Theme& theme);

// `pane`, the preview's own scroller, with the listeners that follow a drag of an indicator
// wherever the pointer goes in it.
ui::Div following_indicator_drags(ui::Div pane);

}  // namespace quillora_desk::preview
