// The editor page's status bar: word and character counts, the encryption indicator and the
// sync indicator.
#include <fmt/core.h>

#include <string>
#include <string_view>

#include "src/app/app_state.hpp"
#include "src/app/editor_page.hpp"
#include "src/app/view_context.hpp"
#include "src/base/element_ids.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

// The icon name, translation key and colour that the sync indicator shows for one status.
struct SyncLook {
    std::string_view icon;
    std::string_view key;
    ui::Hsla color;
};

// Synced breaks out to the return after the switch, so the muted cloud look also serves any value
// the cases do not list. Syncing and Offline use fixed oklch colours, the same in both themes,
// while Error and Synced take the palette's.
SyncLook sync_look(SyncStatus status, const theme::Theme& palette) {
    switch (status) {
        case SyncStatus::Syncing:
            return {"loader-2", "status.syncing", theme::oklch(0.62f, 0.19f, 255, 1)};
        case SyncStatus::Error:
            return {"alert-circle", "status.error", palette.error};
        case SyncStatus::Offline:
            return {"cloud-off", "status.offline", theme::oklch(0.79f, 0.16f, 85, 1)};
        case SyncStatus::Synced:
            break;
    }
    return {"cloud", "status.synced", palette.muted_foreground};
}

// The active document's text is the editor's: counted again only where it changed.
text::TextCounts counts(EditorPageState& page, const ViewContext& view) {
    const Workspace& workspace = view.shared.workspace;
    // With no active document, or an active index past the end of the list, the counter is given
    // an empty text instead of the editor's.
    if (!workspace.active || *workspace.active >= workspace.docs.size()) {
        return page.status_counter.count({});
    }
    const editor_view::EditorView& editor = workspace.editor.read(view.cx);
    // change_since reports the edits made after the version last counted, so the counter needs
    // only to recount what changed. The version is stored after counting; storing it earlier would
    // make the next frame miss the edits made in between.
    const text::TextCounts counted =
        page.status_counter.count(editor.text(), editor.change_since(page.status_version));
    page.status_version = editor.version;
    return counted;
}

// Green with a checked shield when e2ee_verified is set, otherwise muted with a plain shield. A
// click opens the encryption dialog either way.
ui::AnyElement encryption_indicator(const ViewContext& view) {
    const bool verified = view.shared.e2ee_verified;
    const ui::Hsla color =
        verified ? theme::oklch(0.63f, 0.16f, 145, 1) : view.theme.muted_foreground;
    return ui::div()
        .id(element_ids::encryption_indicator)
        .flex()
        .flex_row()
        .items_center()
        .gap(4)
        .cursor_pointer()
        .text_color(color)
        .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                      ui::Context<AppState>& c) { s.open_e2ee(w, c); }))
        .child(widgets::icon(verified ? "shield-check" : "shield", 12, color))
        .child(ui::text(view.t(verified ? "status.encrypted" : "status.notEncrypted")));
}

}  // namespace

// page is taken mutably because counting updates its counter and stored version. The empty flex_1
// div between the counts and the indicators pushes the indicators to the right edge.
ui::AnyElement render_status_bar(EditorPageState& page, const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const text::TextCounts counted = counts(page, view);
    const SyncLook look = sync_look(view.shared.workspace.sync, theme);
    return ui::div()
        .name("status-bar")
        .flex()
        .flex_row()
        .items_center()
        .gap(16)
        .border_t(1)
        .border_color(theme.border)
        .py(ui::Length(6.f))
        .px(ui::Length(16.f))
        .text_size(12)
        .text_color(theme.muted_foreground)
        .whitespace_nowrap()
        .child(ui::text(fmt::format("{} {}", counted.words, view.t("status.words"))))
        .child(ui::text(fmt::format("{} {}", counted.chars, view.t("status.chars"))))
        .child(ui::div().flex_1())
        .child(encryption_indicator(view))
        .child(ui::div()
                   .name("sync")
                   .flex()
                   .flex_row()
                   .items_center()
                   .gap(4)
                   .text_color(look.color)
                   .child(widgets::icon(look.icon, 12, look.color))
                   .child(ui::text(view.t(look.key))));
}

}  // namespace quillora_desk::app
