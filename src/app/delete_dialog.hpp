// The delete confirmation: names the document at the position the dialog carries
// (Overlay::ConfirmDelete) and removes it on confirmation. Its backdrop does not close it.
#pragma once

#include <optional>

#include "src/app/dialog_controls.hpp"
#include "src/app/state_types.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

ui::AnyElement render_delete_dialog(const Overlay::ConfirmDelete& confirm,
                                    const DialogFocus& buttons,
                                    const std::optional<ui::FocusHandle>& focused,
                                    const ViewContext& view);

}  // namespace quillora_desk::app
