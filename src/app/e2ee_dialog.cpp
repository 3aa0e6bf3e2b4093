// The encryption dialog: a passphrase and its confirmation switch end-to-end encryption on.
// Nothing is derived, stored or encrypted: a matching pair only sets the two flags.
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/form_fields.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

ui::AnyElement AppState::render_e2ee(const std::optional<ui::FocusHandle>& focused,
                                     const ViewContext& view) const {
    ui::Context<AppState>& cx = view.cx;
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    const auto t = [&](std::string_view key) { return std::string(i18n::t(shared.locale, key)); };
    ui::Div panel = frames::dialog_panel(theme, 512, 12).name("e2ee-dialog");
    panel.child(ui::div()
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(8)
                    .child(widgets::icon("shield", 18, theme.foreground))
                    .child(frames::dialog_title(t("e2ee.title"))));
    panel.child(
        ui::div()
            .name("e2ee-description")
            .text_size(14)
            .text_color(theme.muted_foreground)
            .child(ui::text(t(shared.e2ee_enabled ? "e2ee.activeDesc" : "e2ee.setupDesc"))));
    if (!shared.e2ee_enabled) {
        panel.child(widgets::label(t("e2ee.passphrase"), theme))
            .child(field_element(view, focused, passphrase_field, FieldKind::Passphrase, 0,
                                 {t("e2ee.passphrasePlaceholder"), 36, 14, {}}))
            .child(widgets::label(t("e2ee.confirmPassphrase"), theme))
            .child(field_element(view, focused, confirm_field, FieldKind::PassphraseConfirm, 0,
                                 {t("e2ee.confirmPlaceholder"), 36, 14, {}}));
    }
    if (e2ee_error) {
        panel.child(ui::div()
                        .name("e2ee-error")
                        .text_size(13)
                        .text_color(theme.error)
                        .child(ui::text(*e2ee_error)));
    }
    panel.child(ui::div()
                    .text_size(12)
                    .text_color(theme.muted_foreground)
                    .child(ui::text(t("e2ee.warning"))));
    panel.child(
        frames::button_row()
            .child(dialog_action("e32", t("e2ee.cancel"), false, dialog_focus.cancel, focused,
                                 &AppState::close_overlay, cx))
            .child(dialog_action("e33", t(shared.e2ee_enabled ? "e2ee.lock" : "e2ee.enable"), true,
                                 dialog_focus.confirm, focused, &AppState::submit_e2ee, cx)));
    ui::Div backdrop =
        frames::backdrop(shared.dark)
            .id("e31")
            .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                     ui::Context<AppState>& c) { s.close_overlay(w, c); }))
            .child(ui::div().size_full());
    return frames::dialog_frame(std::move(backdrop), std::move(panel));
}

// "Enable encryption" and "Lock" alike submit the two fields.
void AppState::submit_e2ee(ui::Window& window, ui::Context<AppState>& cx) {
    submit_field(FieldKind::Passphrase, window, cx);
}

}  // namespace quillora_desk::app
