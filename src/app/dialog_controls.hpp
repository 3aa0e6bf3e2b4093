// What the dialogs of the editor page have in common besides their frames (overlay_frames.hpp):
// the keyboard's stops, the buttons at their end, and the backdrop a click on which closes them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/src/ui.hpp"

namespace quillora_desk::app {

class AppState;
struct ViewContext;

// The keyboard's stops in a dialog besides its fields: the dialog itself, which holds the focus
// in a dialog without controls, and the two buttons every dialog ends with.
struct DialogFocus {
    ui::FocusHandle frame, cancel, confirm;
};

// A button of a dialog's button row: `action` runs on a click and on Enter while it has the
// focus, which shows as a ring.
using DialogAction = std::function<void(AppState&, ui::Window&, ui::Context<AppState>&)>;
ui::AnyElement dialog_action(std::string id, std::string label, bool primary,
                             const ui::FocusHandle& handle,
                             const std::optional<ui::FocusHandle>& focused, DialogAction action,
                             const ViewContext& view);

// The dimming backdrop, with its id, that closes the dialog over it when clicked.
ui::Div closing_backdrop(std::string id, const ViewContext& view);

}  // namespace quillora_desk::app
