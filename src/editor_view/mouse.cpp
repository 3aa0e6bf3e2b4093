// The editor's mouse: click and drag selection, and wheel scrolling that the preview follows.
#include <algorithm>

#include "src/editor_view/editor_view.hpp"

namespace quillora_desk::editor_view {

namespace {

// One step of a line-based wheel delta.
constexpr float LINE_UNIT = 40;

}  // namespace

void EditorView::on_mouse_down(const ui::MouseDownEvent& event, ui::Window& window,
                               ui::Context<EditorView>& cx) {
    window.focus(focus_handle);
    const std::optional<ui::Bounds> bounds = *last_bounds;
    if (!bounds) {
        cx.notify();
        return;
    }
    const std::size_t p = index_for_point(event.position, *bounds, cx);
    if (event.click_count <= 1) {
        cursor = anchor = p;
        is_selecting = true;
    } else {
        // Double and triple clicks both select the logical line, without its line break.
        const auto [start, end] = line_bounds(p);
        anchor = start;
        cursor = end;
    }
    cx.notify();
}

void EditorView::on_mouse_move(const ui::MouseMoveEvent& event, ui::Window&,
                               ui::Context<EditorView>& cx) {
    const std::optional<ui::Bounds> bounds = *last_bounds;
    if (!is_selecting || !bounds) return;
    // The button went up somewhere the editor does not hear of: the drag is over, and the
    // selection stays as it was when the pointer left.
    if (!event.is_pressed(ui::MouseButton::Left)) {
        is_selecting = false;
        return;
    }
    const std::size_t p = index_for_point(event.position, *bounds, cx);
    if (p == cursor) return;
    cursor = p;
    cx.notify();
}

void EditorView::on_mouse_up(const ui::MouseUpEvent&, ui::Window&, ui::Context<EditorView>& cx) {
    is_selecting = false;
    cx.notify();
}

void EditorView::on_scroll_wheel(const ui::ScrollWheelEvent& event, ui::Window& window,
                                 ui::Context<EditorView>& cx) {
    const float dy = event.delta.pixel_delta(LINE_UNIT).y;
    const float max = scroll_range(visible_height(window));
    scroll_y = std::clamp(scroll_y - dy, 0.0f, max);
    cx.emit(EditorEvent{EditorEvent::Scrolled{max > 0 ? scroll_y / max : 0.0f}});
    cx.notify();
}

}  // namespace quillora_desk::editor_view
