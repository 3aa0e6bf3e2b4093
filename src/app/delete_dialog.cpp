// The delete confirmation: names the document at the carried position and removes it on
// confirmation. Its backdrop does not close it.
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"

namespace quillora_desk::app {

ui::AnyElement AppState::render_delete(std::size_t index,
                                       const std::optional<ui::FocusHandle>& focused,
                                       ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    const auto t = [&](std::string_view key) { return std::string(i18n::t(shared.locale, key)); };
    // The list may have changed since the dialog opened: a position past its end names nothing.
    const std::string_view title = index < shared.workspace.docs.size()
                                       ? std::string_view(shared.workspace.docs[index].title)
                                       : "";
    ui::Div panel =
        frames::dialog_panel(theme, 420, 8)
            .name("delete-dialog")
            .child(frames::dialog_title(t("delete.title")))
            .child(ui::div()
                       .name("delete-description")
                       .text_size(14)
                       .text_color(theme.muted_foreground)
                       .child(ui::text(
                           i18n::t_args(shared.locale, "delete.description", "title", title))))
            .child(frames::button_row()
                       .mt(ui::Length(8.f))
                       .child(dialog_action("e22", t("delete.cancel"), false, dialog_focus.cancel,
                                            focused, &AppState::close_overlay, cx))
                       .child(dialog_action(
                           "e23", t("delete.confirm"), true, dialog_focus.confirm, focused,
                           [index](AppState& s, ui::Window& w, ui::Context<AppState>& c) {
                               s.delete_doc(index, w, c);
                           },
                           cx)));
    return frames::dialog_frame(frames::backdrop(shared.dark), std::move(panel));
}

}  // namespace quillora_desk::app
