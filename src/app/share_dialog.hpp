// The share dialog: publishing the current article under the account's handle. Nothing is sent:
// publishing only closes the dialog.
#pragma once

#include <optional>

#include "src/app/dialog_controls.hpp"
#include "src/app/state_types.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

struct ShareDialogState {
    explicit ShareDialogState(ui::App& cx);

    // Read by nothing, not even publishing.
    TextField username;
    bool published = false;
};

ui::AnyElement render_share_dialog(const ShareDialogState& share, const DialogFocus& buttons,
                                   const std::optional<ui::FocusHandle>& focused,
                                   const ViewContext& view);

}  // namespace quillora_desk::app
