/*
 * Builds sideways scrollers with a thin indicator under each, and keeps their state from frame to
 * frame. SideScrolls::slot finds each SideScroll by the current block index (set by InBlock), the
 * text it shows and how many times that text was already asked for in the block, so the same
 * scroller comes back on every frame. InBlock saves the outer block and its counts and restores
 * them, so blocks can nest. Each frame the indicator's canvas decides whether to show, from hover,
 * the shared drag and the time since the offset last changed. A press on the indicator starts a
 * drag in the thread-local SideScrolls, which the pane's listeners from following_indicator_drags
 * move and end.
 */
#include "src/preview/side_scroll.hpp"

#include <algorithm>
#include <utility>

namespace quillora_desk::preview {

namespace {

using Clock = std::chrono::steady_clock;

// The indicator: 4 px thick, 3 px under the scroller, never shorter than a finger's width.
constexpr float INDICATOR_GAP = 3;
constexpr float INDICATOR_THICKNESS = 4;
constexpr float SHORTEST_THUMB = 24;
// How long the indicator stays after the scroller last moved.
constexpr auto LINGER = std::chrono::milliseconds(900);

// The thumb within a track `track` wide, for a scroller moved by `offset` of `max` px.
ui::Bounds thumb_in(ui::Bounds track, float offset, float max) {
    const float visible = track.size.width;
    const float width =
        std::min(std::max(visible * visible / (visible + max), SHORTEST_THUMB), visible);
    // Maps offsets 0..max onto 0..visible - width: offset 600 of 1200 with a 100 px thumb gives x
    // = 0.5 * 300 = 150. With nothing to scroll, the thumb stays at the left.
    const float x = max > 0 ? offset / max * (visible - width) : 0;
    return {{track.origin.x + x, track.origin.y}, {width, track.size.height}};
}

// Draws the window again when the indicator is to go, unless a redraw is due for that already.
void hide_later(const SharedSideScroll& scroll, Clock::duration after, ui::Window& window,
                ui::App& app) {
    // Only one timer is pending per scroller; the task clears the flag before it redraws, so a
    // later move can schedule another.
    if (scroll->hide_due) return;
    scroll->hide_due = true;
    // The task holds the scroller's shared pointer and the window's handle rather than the Window
    // reference it was given.
    app.spawn([scroll, after, window = window.handle()](ui::App later) -> ui::Task {
           co_await later.timer(after);
           scroll->hide_due = false;
           window.update(later, [](ui::Window& w, ui::App&) { w.refresh(); });
       })
        .detach();
}

// Whether the indicator shows now; a scroller that moved since the frame before is noted.
bool indicator_shows(const SharedSideScroll& scroll, ui::Window& window, ui::App& app) {
    // The handle's x offset turns negative as the content moves left, so it is negated into a
    // distance scrolled.
    const float offset = -scroll->handle.offset().x;
    const Clock::time_point now = app.now();
    // A change of offset since the last paint counts as a move and restarts the linger.
    if (offset != scroll->seen_offset) {
        scroll->seen_offset = offset;
        scroll->moved_at = now;
    }
    const std::optional<SideScrolls::Drag>& drag = SideScrolls::shared().drag;
    if (scroll->hovered || (drag && drag->scroll == scroll)) return true;
    if (!scroll->moved_at || now - *scroll->moved_at >= LINGER) return false;
    // Redraws when the linger ends: a move 300 ms ago schedules a redraw in 600 ms.
    hide_later(scroll, *scroll->moved_at + LINGER - now, window, app);
    return true;
}

ui::AnyElement indicator(const SharedSideScroll& scroll, ui::Hsla color) {
    const ui::Corners round = ui::Corners::all(INDICATOR_THICKNESS / 2);
    return ui::canvas(
               [scroll, color](ui::Bounds track, ui::Window& window,
                               ui::App& app) -> std::optional<ui::Bounds> {
                   const float max = scroll->handle.max_offset().width;
                   const bool shows = indicator_shows(scroll, window, app) && max > 0;
                   if (!shows) {
                       // The paint key is 0 when nothing is drawn, and otherwise is built from the
                       // thumb's position, width and colour.
                       window.set_paint_key(0);
                       return std::nullopt;
                   }
                   // The canvas sits at the scroller's bottom and is 7 px tall; the thumb is its 4
                   // px band, 3 px down.
                   track.origin.y += INDICATOR_GAP;
                   track.size.height = INDICATOR_THICKNESS;
                   const ui::Bounds thumb = thumb_in(track, scroll->seen_offset, max);
                   ui::PaintKey key;
                   key.add(thumb.origin.x, thumb.origin.y).add(thumb.size.width).add(color);
                   window.set_paint_key(key.value());
                   return thumb;
               },
               [color, round](ui::Bounds, std::optional<ui::Bounds>& thumb, ui::Window& window,
                              ui::App&) {
                   if (thumb) window.paint_quad({*thumb, round, color, {}, {}});
               })
        .name("scroll-indicator")
        .absolute()
        .left(ui::Length(0.f))
        .top(ui::relative(1))
        .w_full()
        .h(ui::Length(INDICATOR_GAP + INDICATOR_THICKNESS))
        .on_mouse_down(ui::MouseButton::Left,
                       [scroll](const ui::MouseDownEvent& event, ui::Window& window, ui::App&) {
                           // Recomputes the thumb from the live handle. per_px is max / travel:
                           // max 1200, visible 400 and a 100 px thumb give travel 300, so 4 px of
                           // scroll per px of pointer.
                           const float max = scroll->handle.max_offset().width;
                           const float visible = scroll->handle.bounds().size.width;
                           const ui::Bounds thumb =
                               thumb_in({{0, 0}, {visible, 1}}, -scroll->handle.offset().x, max);
                           const float travel = visible - thumb.size.width;
                           // Without travel there is nothing to drag, and the division for per_px
                           // would fail.
                           if (!(max > 0) || !(travel > 0)) return;
                           SideScrolls::shared().drag = SideScrolls::Drag{
                               scroll, event.position.x, -scroll->handle.offset().x, max / travel};
                           window.stop_propagation();
                           window.refresh();
                       });
}

}  // namespace

SideScrolls::InBlock::InBlock(std::size_t index) {
    SideScrolls& scrolls = shared();
    // The outer block and its counts are kept, and the counts start empty, so numbering restarts
    // in each block.
    outer_block_ = std::exchange(scrolls.block_, index);
    outer_seen_ = std::exchange(scrolls.seen_, {});
}

SideScrolls::InBlock::~InBlock() {
    SideScrolls& scrolls = shared();
    // Restores the outer block, so InBlocks must end in the reverse order of their making.
    scrolls.block_ = outer_block_;
    scrolls.seen_ = std::move(outer_seen_);
}

SharedSideScroll SideScrolls::slot(std::string_view what) {
    // The key is block, NUL, text, NUL, nth; the NULs keep parts from running together. The count
    // is taken before nth is appended, so a second formula of the same source in block 3 gets nth
    // 1.
    std::string key = std::to_string(block_);
    key += '\0';
    key += what;
    const std::size_t nth = seen_[key]++;
    key += '\0';
    key += std::to_string(nth);
    return slots_.get(std::move(key), [] { return std::make_shared<SideScroll>(); });
}

SideScrolls& SideScrolls::shared() {
    // There is one instance per thread.
    thread_local SideScrolls scrolls;
    return scrolls;
}

ui::Div side_scroller(const SharedSideScroll& scroll, ui::AnyElement content,
                      const theme::Theme& theme) {
    ui::Hsla color = theme.muted_foreground;
    // The indicator uses the theme's muted foreground at 55% of its alpha.
    color.a *= 0.55f;
    return ui::div()
        .relative()
        .on_hover([scroll](bool entered, ui::Window& window, ui::App&) {
            // The hover covers both the scroller and its indicator.
            scroll->hovered = entered;
            window.refresh();
        })
        .child(ui::div()
                   .name("side-scroller")
                   .w_full()
                   .overflow_x_scroll()
                   .track_scroll(scroll->handle)
                   .child(std::move(content)))
        .child(indicator(scroll, color));
}

ui::Div following_indicator_drags(ui::Div pane) {
    return std::move(pane)
        .on_mouse_move([](const ui::MouseMoveEvent& event, ui::Window& window, ui::App&) {
            std::optional<SideScrolls::Drag>& drag = SideScrolls::shared().drag;
            if (!drag) return;
            // A button released where no mouse-up was seen ends the drag at the next move.
            if (!event.is_pressed(ui::MouseButton::Left)) {
                drag.reset();
            } else {
                // Scroll follows the pointer from where the drag began: from_offset 600, pointer
                // +25 px and per_px 4 give 700, clamped to 0..max and negated back, with y kept.
                const float offset =
                    drag->from_offset + (event.position.x - drag->from_x) * drag->per_px;
                drag->scroll->handle.set_offset(
                    {-std::clamp(offset, 0.f, drag->scroll->handle.max_offset().width),
                     drag->scroll->handle.offset().y});
            }
            window.refresh();
        })
        .on_mouse_up(ui::MouseButton::Left,
                     [](const ui::MouseUpEvent&, ui::Window& window, ui::App&) {
                         // Refreshes only when a drag actually ended.
                         if (!SideScrolls::shared().drag) return;
                         SideScrolls::shared().drag.reset();
                         window.refresh();
                     });
}

}  // namespace quillora_desk::preview
