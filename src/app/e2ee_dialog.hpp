// The encryption dialog: a passphrase and its confirmation switch end-to-end encryption on.
// Nothing is derived, stored or encrypted: a matching pair only sets the two flags of the account
// (SharedState).
#pragma once

#include <optional>
#include <string>

#include "src/app/dialog_controls.hpp"
#include "src/app/state_types.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct SharedState;
struct ViewContext;

struct E2eeDialogState {
    explicit E2eeDialogState(ui::App& cx);

    TextField passphrase;
    TextField confirm;
    // The error line, in the language it was given in.
    std::optional<std::string> error;

    // "Enable encryption" and "Lock" alike: a passphrase of six characters or more that its
    // confirmation repeats byte for byte switches the account's encryption on; otherwise the
    // error line says why. The fields keep their text. Whether it was switched on.
    bool submit(SharedState& shared);
};

ui::AnyElement render_e2ee_dialog(const E2eeDialogState& e2ee, const DialogFocus& buttons,
                                  const std::optional<ui::FocusHandle>& focused,
                                  const ViewContext& view);

}  // namespace quillora_desk::app
