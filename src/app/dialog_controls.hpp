// What the dialogs of the editor page have in common besides their frames (overlay_frames.hpp):
// the keyboard's stops, the buttons at their end, and the backdrop a click on which closes them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/src/ui.hpp"

namespace quillora_desk::app {

class AppState;
struct ViewContext;

// The keyboard's stops in a dialog besides its fields: the dialog itself, which holds the focus
// in a dialog without controls, and the two buttons every dialog ends with.
struct DialogFocus {
    ui::FocusHandle frame, cancel, confirm;
};

// One step round `count` places (at least one) from `at`, backwards or forwards; from no place,
// the first step lands on the first place, or on the last going back. Tab in the dialogs and on
// the sign-in screen, and Up and Down in the menus, go round their stops so.
std::size_t step_round(std::optional<std::size_t> at, std::size_t count, bool back);
// Tab's step: the focus to the stop after the focused one (before it, going back), round the
// end; from outside them, to the first (the last). Whether there was a stop.
bool focus_next_stop(const std::vector<ui::FocusHandle>& stops, bool back, ui::Window& window);

// What a control does, clicked or worked with Enter.
using DialogAction = std::function<void(AppState&, ui::Window&, ui::Context<AppState>&)>;
// `control` made a stop of the keyboard: it holds `handle`, shows a ring while it has the focus,
// and runs `action` on a click and on Enter while focused. Its corners shape the ring.
ui::Div keyboard_control(ui::Div control, const ui::FocusHandle& handle,
                         const std::optional<ui::FocusHandle>& focused, DialogAction action,
                         const ViewContext& view);

// A button of a dialog's button row: `action` runs on a click and on Enter while it has the
// focus, which shows as a ring.
ui::AnyElement dialog_action(std::string id, std::string label, bool primary,
                             const ui::FocusHandle& handle,
                             const std::optional<ui::FocusHandle>& focused, DialogAction action,
                             const ViewContext& view);

// The dimming backdrop, with its id, that closes the dialog over it when clicked.
ui::Div closing_backdrop(std::string id, const ViewContext& view);

}  // namespace quillora_desk::app
