/*
 * Builds the encryption dialog and checks its passphrases. The panel shows a shield title and a
 * description that depends on whether encryption is already on. The two passphrase fields appear
 * only while it is off, followed by the error line when one is set and a warning. Cancel and
 * confirm buttons sit at the end, over a backdrop that closes the dialog when clicked. The confirm
 * button goes through AppState::submit_field with FieldKind::Passphrase, and any error that submit
 * records in the state is shown by the next render.
 */
#include "src/app/e2ee_dialog.hpp"

#include <string>
#include <utility>

#include "morva-types/src/utf8.hpp"
#include "src/app/app_state.hpp"
#include "src/app/form_fields.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/app/view_context.hpp"
#include "src/base/element_ids.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

// The length is counted in characters, not bytes.
constexpr std::size_t SHORTEST_PASSPHRASE = 6;

ui::AnyElement title(const ViewContext& view) {
    return ui::div()
        .flex()
        .flex_row()
        .items_center()
        .gap(8)
        .child(widgets::icon("shield", 18, view.theme.foreground))
        .child(frames::dialog_title(view.t("e2ee.title")));
}

void add_passphrase_fields(ui::Div& panel, const E2eeDialogState& e2ee,
                           const std::optional<ui::FocusHandle>& focused, const ViewContext& view) {
    panel.child(widgets::label(view.t("e2ee.passphrase"), view.theme))
        .child(field_element(view, focused, e2ee.passphrase, FieldKind::Passphrase, 0,
                             {view.t("e2ee.passphrasePlaceholder"), 36, 14, {}}))
        .child(widgets::label(view.t("e2ee.confirmPassphrase"), view.theme))
        .child(field_element(view, focused, e2ee.confirm, FieldKind::PassphraseConfirm, 0,
                             {view.t("e2ee.confirmPlaceholder"), 36, 14, {}}));
}

}  // namespace

// Each field starts empty with its own focus handle, so the keyboard can stop on each one.
E2eeDialogState::E2eeDialogState(ui::App& cx)
    : passphrase{{}, cx.focus_handle(), 0}, confirm{{}, cx.focus_handle(), 0} {}

bool E2eeDialogState::submit(SharedState& shared) {
    // Length is counted in UTF-8 characters, so "héllo!" passes with 6 characters in 7 bytes. It
    // is checked first, so a pair that is both too short and different reports only tooShort.
    if (morva_types::utf8::char_count(passphrase.text) < SHORTEST_PASSPHRASE) {
        error = shared.t("e2ee.tooShort");
        return false;
    }
    // The two passphrases are compared byte for byte, and only once the length has passed.
    if (passphrase.text != confirm.text) {
        error = shared.t("e2ee.mismatch");
        return false;
    }
    shared.e2ee_enabled = true;
    shared.e2ee_verified = true;
    // A success clears any earlier error.
    error.reset();
    return true;
}

ui::AnyElement render_e2ee_dialog(const E2eeDialogState& e2ee, const DialogFocus& buttons,
                                  const std::optional<ui::FocusHandle>& focused,
                                  const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const bool enabled = view.shared.e2ee_enabled;
    ui::Div panel = frames::dialog_panel(theme, 512, 12).name("e2ee-dialog");
    panel.child(title(view));
    panel.child(ui::div()
                    .name("e2ee-description")
                    .text_size(14)
                    .text_color(theme.muted_foreground)
                    .child(ui::text(view.t(enabled ? "e2ee.activeDesc" : "e2ee.setupDesc"))));
    // With encryption on there is nothing to enter, so only the description, warning and buttons
    // remain.
    if (!enabled) add_passphrase_fields(panel, e2ee, focused, view);
    if (e2ee.error) {
        panel.child(ui::div()
                        .name("e2ee-error")
                        .text_size(13)
                        .text_color(theme.error)
                        .child(ui::text(*e2ee.error)));
    }
    panel.child(ui::div()
                    .text_size(12)
                    .text_color(theme.muted_foreground)
                    .child(ui::text(view.t("e2ee.warning"))));
    panel.child(
        frames::button_row()
            .child(dialog_action(element_ids::encryption_cancel, view.t("e2ee.cancel"), false,
                                 buttons.cancel, focused, &AppState::close_overlay, view))
            .child(dialog_action(
                element_ids::encryption_confirm, view.t(enabled ? "e2ee.lock" : "e2ee.enable"),
                true, buttons.confirm, focused,
                [](AppState& s, ui::Window& w, ui::Context<AppState>& c) {
                    // Confirm, whether it is labelled Enable or Lock, submits through the
                    // passphrase field's kind.
                    s.submit_field(FieldKind::Passphrase, w, c);
                },
                view)));
    return frames::dialog_frame(closing_backdrop(element_ids::encryption_backdrop, view),
                                std::move(panel));
}

}  // namespace quillora_desk::app
