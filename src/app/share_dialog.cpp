/*
 * Draws the share dialog from its own state and the shared account handle: a title, a description,
 * a line naming the handle, the username field, and cancel and publish buttons. Both buttons call
 * AppState::close_overlay, so neither reads the field nor sets published. The backdrop made by
 * closing_backdrop closes the dialog as well. Focus for the field and the two buttons is supplied
 * by the caller through focused and DialogFocus.
 */
#include "src/app/share_dialog.hpp"

#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/form_fields.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/app/view_context.hpp"
#include "src/base/element_ids.hpp"
#include "src/i18n/i18n.hpp"

namespace quillora_desk::app {

namespace {

// Shown in place of the handle when the account has none.
constexpr std::string_view NO_HANDLE = "—";

}  // namespace

// The username field starts with empty text, a new focus handle and 0.
ShareDialogState::ShareDialogState(ui::App& cx) : username{{}, cx.focus_handle(), 0} {}

ui::AnyElement render_share_dialog(const ShareDialogState& share, const DialogFocus& buttons,
                                   const std::optional<ui::FocusHandle>& focused,
                                   const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const std::string& account = view.shared.account_handle;
    // handle views either the shared account string or the constant, and both outlive this call,
    // so passing it to t_args is sound.
    const std::string_view handle = account.empty() ? NO_HANDLE : std::string_view(account);
    // t_args fills the "username" argument of share.publishAs with the handle.
    ui::Div panel =
        frames::dialog_panel(theme, 512, 12)
            .name("share-dialog")
            .child(frames::dialog_title(view.t("share.title")))
            .child(ui::div()
                       .text_size(14)
                       .text_color(theme.muted_foreground)
                       .child(ui::text(view.t("share.description"))))
            .child(ui::div()
                       .name("share-publish-as")
                       .text_size(13)
                       .text_color(theme.muted_foreground)
                       .child(ui::text(i18n::t_args(view.shared.locale, "share.publishAs",
                                                    "username", handle))))
            .child(field_element(view, focused, share.username, FieldKind::Username, 0,
                                 {view.t("share.usernamePlaceholder"), 36, 14, {}}))
            // Publishing reads nothing, not even the username field: it only closes the dialog.
            .child(
                frames::button_row()
                    .child(dialog_action(element_ids::share_cancel, view.t("share.cancel"), false,
                                         buttons.cancel, focused, &AppState::close_overlay, view))
                    .child(dialog_action(element_ids::share_publish, view.t("share.publish"), true,
                                         buttons.confirm, focused, &AppState::close_overlay,
                                         view)));
    return frames::dialog_frame(closing_backdrop(element_ids::share_backdrop, view),
                                std::move(panel));
}

}  // namespace quillora_desk::app
