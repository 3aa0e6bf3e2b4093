/*
 * Finds which document a delete confirmation refers to and draws the confirmation dialog.
 * named_document checks the stored index first and falls back to the stored id, so the dialog
 * still finds its document after the list has shifted. render_delete_dialog puts that document's
 * title into the description. Its cancel button calls AppState::close_overlay and its confirm
 * button calls AppState::confirm_delete.
 */
#include "src/app/delete_dialog.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/app/view_context.hpp"
#include "src/i18n/i18n.hpp"

namespace quillora_desk::app {

// The stored index wins when it is in range and the id is empty or matches. An empty id with an
// out-of-range index names nothing. Otherwise the first document with that id is returned: index 2
// with an id now found at position 1 returns 1.
std::optional<std::size_t> named_document(const Overlay::ConfirmDelete& confirm,
                                          const std::vector<docs::Doc>& docs) {
    const std::size_t index = confirm.index;
    if (index < docs.size() && (confirm.id.empty() || docs[index].id == confirm.id)) return index;
    if (confirm.id.empty()) return std::nullopt;
    const auto found = std::find_if(docs.begin(), docs.end(),
                                    [&](const docs::Doc& doc) { return doc.id == confirm.id; });
    if (found == docs.end()) return std::nullopt;
    return static_cast<std::size_t>(found - docs.begin());
}

ui::AnyElement render_delete_dialog(const Overlay::ConfirmDelete& confirm,
                                    const DialogFocus& buttons,
                                    const std::optional<ui::FocusHandle>& focused,
                                    const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const std::vector<docs::Doc>& docs = view.shared.workspace.docs;
    // The list may have changed since the dialog opened: a document that is gone names nothing.
    const std::optional<std::size_t> named = named_document(confirm, docs);
    // A document that is gone leaves the title empty, and the dialog is still drawn with the rest
    // of its description.
    const std::string_view title = named ? std::string_view(docs[*named].title) : "";
    ui::Div panel =
        frames::dialog_panel(theme, 420, 8)
            .name("delete-dialog")
            .child(frames::dialog_title(view.t("delete.title")))
            .child(ui::div()
                       .name("delete-description")
                       .text_size(14)
                       .text_color(theme.muted_foreground)
                       .child(ui::text(
                           i18n::t_args(view.shared.locale, "delete.description", "title", title))))
            .child(frames::button_row()
                       .mt(ui::Length(8.f))
                       .child(dialog_action("e22", view.t("delete.cancel"), false, buttons.cancel,
                                            focused, &AppState::close_overlay, view))
                       .child(dialog_action("e23", view.t("delete.confirm"), true, buttons.confirm,
                                            focused, &AppState::confirm_delete, view)));
    // The panel sits in the dialog frame over a backdrop chosen by the dark setting.
    return frames::dialog_frame(frames::backdrop(view.shared.dark), std::move(panel));
}

}  // namespace quillora_desk::app
