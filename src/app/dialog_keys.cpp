// The keyboard in the dialogs of the editor page. A dialog over its backdrop holds the focus
// while it is shown, so that no key reaches the editor behind it: its fields take what is typed,
// Tab and Shift+Tab go round its controls, Enter works the focused button and Escape closes it.
#include <algorithm>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/dialog_controls.hpp"
#include "src/app/overlays.hpp"

namespace quillora_desk::app {

void AppState::show_overlay(Overlay shown, ui::Window& window, ui::Context<AppState>& cx) {
    overlays.dialog = std::move(shown);
    // The backdrop now lies over the button the pointer rests on: its tooltip goes with it.
    shared.hovered.reset();
    // Off the editor page no dialog is drawn, and none takes the focus.
    if (route == Route::Editor) overlays.keep_focus(window, shared);
    cx.notify();
}

std::vector<ui::FocusHandle> OverlayState::controls(const SharedState& shared) const {
    if (!dialog) return {};
    if (dialog->is<Overlay::Search>()) return {search.field.focus};
    if (dialog->is<Overlay::Share>()) {
        return {share.username.focus, dialog_focus.cancel, dialog_focus.confirm};
    }
    if (dialog->is<Overlay::E2ee>() && !shared.e2ee_enabled) {
        return {e2ee.passphrase.focus, e2ee.confirm.focus, dialog_focus.cancel,
                dialog_focus.confirm};
    }
    if (dialog->is<Overlay::E2ee>() || dialog->is<Overlay::ConfirmDelete>()) {
        return {dialog_focus.cancel, dialog_focus.confirm};
    }
    return {};
}

void OverlayState::keep_focus(ui::Window& window, const SharedState& shared) const {
    if (!dialog) return;
    const std::vector<ui::FocusHandle> stops = controls(shared);
    const std::optional<ui::FocusHandle> focused = window.focused();
    const bool inside = focused && (*focused == dialog_focus.frame ||
                                    std::find(stops.begin(), stops.end(), *focused) != stops.end());
    if (inside) return;
    // The delete confirmation starts on its cancel button, so that Enter deletes nothing.
    window.focus(stops.empty() ? dialog_focus.frame : stops.front());
}

void AppState::on_overlay_key(const ui::KeyDownEvent& event, ui::Window& window,
                              ui::Context<AppState>& cx) {
    const ui::Modifiers& m = event.keystroke.modifiers;
    // A control's own key may have closed the dialog; keys with Alt, Ctrl or Cmd are the
    // window's.
    if (!overlays.dialog || m.alt || m.secondary()) return;
    const std::string& key = event.keystroke.key;
    if (overlays.dialog->is<Overlay::Switcher>()) {
        std::size_t& selected = overlays.switcher.selected;
        const std::size_t rows = std::min(SWITCHER_ROWS, shared.workspace.docs.size());
        if (key == "tab" && rows > 0) {
            // A highlight that no row shows counts as none.
            const auto at = selected < rows ? std::optional(selected) : std::nullopt;
            selected = step_round(at, rows, m.shift);
            cx.notify();
        } else if (key == "enter" && selected < rows) {
            open_result(selected, window, cx);
        }
        return;
    }
    if (key != "tab") return;
    if (focus_next_stop(overlays.controls(shared), m.shift, window)) cx.notify();
}

}  // namespace quillora_desk::app
