/*
 * Shared wiring for the editor page's dialog controls. step_round and focus_next_stop move the
 * focus round a list of stops. keyboard_control gives a control its handle, its focus ring and one
 * action that both a click and Enter run. dialog_action applies that to a framed button, and
 * closing_backdrop dims the page and closes the overlay when clicked.
 */
#include "src/app/dialog_controls.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/app/view_context.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

std::size_t step_round(std::optional<std::size_t> at, std::size_t count, bool back) {
    if (!at) return back ? count - 1 : 0;
    // Adding count before subtracting keeps the unsigned sum from wrapping at zero: with count 3,
    // going back from 0 gives (0+3-1)%3 = 2, and going forward from 2 gives 0.
    return back ? (*at + count - 1) % count : (*at + 1) % count;
}

bool focus_next_stop(const std::vector<ui::FocusHandle>& stops, bool back, ui::Window& window) {
    if (stops.empty()) return false;
    const std::optional<ui::FocusHandle> focused = window.focused();
    // A focus outside the stops, or no focus at all, counts as no place, so Tab lands on the first
    // stop and Shift+Tab on the last.
    const auto found = focused ? std::find(stops.begin(), stops.end(), *focused) : stops.end();
    const auto at = found == stops.end()
                        ? std::nullopt
                        : std::optional(static_cast<std::size_t>(found - stops.begin()));
    window.focus(stops[step_round(at, stops.size(), back)]);
    return true;
}

ui::Div keyboard_control(ui::Div control, const ui::FocusHandle& handle,
                         const std::optional<ui::FocusHandle>& focused, DialogAction action,
                         const ViewContext& view) {
    // The action is held in one shared pointer, so the click and key listeners run the same action
    // without each holding its own copy.
    auto run = std::make_shared<const DialogAction>(std::move(action));
    if (focused && *focused == handle) control.shadow(widgets::focus_ring(view.theme));
    return std::move(control)
        .track_focus(handle)
        .on_click(view.cx.listener([run](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                         ui::Context<AppState>& c) { (*run)(s, w, c); }))
        .on_key_down(view.cx.listener(
            [run](AppState& s, const ui::KeyDownEvent& e, ui::Window& w, ui::Context<AppState>& c) {
                // Every other key passes on untouched.
                if (e.keystroke.key != "enter") return;
                // Stopping the Enter here keeps handlers above the control from acting on it a
                // second time.
                w.stop_propagation();
                (*run)(s, w, c);
            }));
}

ui::AnyElement dialog_action(std::string id, std::string label, bool primary,
                             const ui::FocusHandle& handle,
                             const std::optional<ui::FocusHandle>& focused, DialogAction action,
                             const ViewContext& view) {
    return keyboard_control(
        frames::dialog_button(std::move(id), std::move(label), view.theme, primary), handle,
        focused, std::move(action), view);
}

ui::Div closing_backdrop(std::string id, const ViewContext& view) {
    return frames::backdrop(view.shared.dark)
        .id(std::move(id))
        .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                      ui::Context<AppState>& c) { s.close_overlay(w, c); }))
        .child(ui::div().size_full());
}

}  // namespace quillora_desk::app
