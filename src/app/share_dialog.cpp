// The share dialog: publishing the current article under the account's handle. Nothing is
// sent: publishing only closes the dialog.
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/form_fields.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"

namespace quillora_desk::app {

namespace {

constexpr std::string_view NO_HANDLE = "—";

}  // namespace

ui::AnyElement AppState::render_share(const std::optional<ui::FocusHandle>& focused,
                                      const ViewContext& view) const {
    ui::Context<AppState>& cx = view.cx;
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    const auto t = [&](std::string_view key) { return std::string(i18n::t(shared.locale, key)); };
    const std::string_view handle =
        shared.account_handle.empty() ? NO_HANDLE : shared.account_handle;
    ui::Div panel =
        frames::dialog_panel(theme, 512, 12)
            .name("share-dialog")
            .child(frames::dialog_title(t("share.title")))
            .child(ui::div()
                       .text_size(14)
                       .text_color(theme.muted_foreground)
                       .child(ui::text(t("share.description"))))
            .child(ui::div()
                       .name("share-publish-as")
                       .text_size(13)
                       .text_color(theme.muted_foreground)
                       .child(ui::text(
                           i18n::t_args(shared.locale, "share.publishAs", "username", handle))))
            .child(field_element(view, focused, username_field, FieldKind::Username, 0,
                                 {t("share.usernamePlaceholder"), 36, 14, {}}))
            .child(frames::button_row()
                       .child(dialog_action("e29", t("share.cancel"), false, dialog_focus.cancel,
                                            focused, &AppState::close_overlay, cx))
                       .child(dialog_action("e30", t("share.publish"), true, dialog_focus.confirm,
                                            focused, &AppState::publish, cx)));
    ui::Div backdrop =
        frames::backdrop(shared.dark)
            .id("e28")
            .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                     ui::Context<AppState>& c) { s.close_overlay(w, c); }))
            .child(ui::div().size_full());
    return frames::dialog_frame(std::move(backdrop), std::move(panel));
}

// Publishing reads nothing, not even the username field: it only closes the dialog.
void AppState::publish(ui::Window& window, ui::Context<AppState>& cx) {
    close_overlay(window, cx);
}

}  // namespace quillora_desk::app
