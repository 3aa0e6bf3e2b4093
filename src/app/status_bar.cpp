// The editor page's status bar: word and character counts, the encryption indicator and the
// sync indicator.
#include <string>
#include <string_view>

#include "morva-types/src/format.hpp"
#include "src/app/app_state.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

struct SyncLook {
    std::string_view icon;
    std::string_view key;
    ui::Hsla color;
};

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

}  // namespace

ui::AnyElement AppState::render_status_bar(ui::Context<AppState>& cx) {
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    const auto t = [&](std::string_view key) { return std::string(i18n::t(shared.locale, key)); };
    // The active document's text is the editor's: counted again only where it changed.
    text::TextCounts counts;
    if (shared.workspace.active && *shared.workspace.active < shared.workspace.docs.size()) {
        const editor_view::EditorView& view = shared.workspace.editor.read(cx);
        counts = status_counter_.count(view.text(), view.change_since(status_version_));
        status_version_ = view.version;
    } else {
        counts = status_counter_.count({});
    }
    const ui::Hsla e2ee_color =
        shared.e2ee_verified ? theme::oklch(0.63f, 0.16f, 145, 1) : theme.muted_foreground;
    const SyncLook look = sync_look(shared.workspace.sync, theme);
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
        .child(ui::text(morva_types::text::format("{} {}", counts.words, t("status.words"))))
        .child(ui::text(morva_types::text::format("{} {}", counts.chars, t("status.chars"))))
        .child(ui::div().flex_1())
        .child(ui::div()
                   .id("e15")
                   .flex()
                   .flex_row()
                   .items_center()
                   .gap(4)
                   .cursor_pointer()
                   .text_color(e2ee_color)
                   .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                            ui::Context<AppState>& c) { s.open_e2ee(w, c); }))
                   .child(widgets::icon(shared.e2ee_verified ? "shield-check" : "shield", 12,
                                        e2ee_color))
                   .child(ui::text(
                       t(shared.e2ee_verified ? "status.encrypted" : "status.notEncrypted"))))
        .child(ui::div()
                   .name("sync")
                   .flex()
                   .flex_row()
                   .items_center()
                   .gap(4)
                   .text_color(look.color)
                   .child(widgets::icon(look.icon, 12, look.color))
                   .child(ui::text(t(look.key))));
}

}  // namespace quillora_desk::app
