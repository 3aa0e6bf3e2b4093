// The notices under the toolbar about the document store, so that the user's documents are never
// out of sight without a word: where docs.json was moved aside, why a save did not reach it and
// where the documents were kept instead, and the recovery copies of earlier sessions.
#include <string>

#include "src/app/app_state.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

std::string AppState::store_notice_text() const {
    // A file moved at start-up could not be read; one moved at the first save was read with
    // its ill-formed bytes replaced.
    return i18n::t_args(locale,
                        moved_store_at_start ? "editor.storeMovedAside" : "editor.storeRepaired",
                        "path", moved_store ? moved_store->string() : std::string());
}

std::string AppState::save_failure_text() const {
    if (!save_failure) return {};
    const std::string folder = save_failure->folder.string();
    if (!save_failure->recovery) {
        return i18n::t_args(locale, "editor.saveFailedNoCopy",
                            {{"folder", folder}, {"reason", save_failure->reason}});
    }
    return i18n::t_args(locale, "editor.saveFailed",
                        {{"folder", folder},
                         {"reason", save_failure->reason},
                         {"path", save_failure->recovery->string()}});
}

std::string AppState::recovery_notice_text() const {
    std::string paths;
    for (const std::filesystem::path& copy : recovery_copies) {
        if (!paths.empty()) paths += ", ";
        paths += copy.string();
    }
    return i18n::t_args(locale, "editor.recoveryCopies", "paths", paths);
}

void AppState::take_store_notices() {
    const std::optional<std::filesystem::path>& backup = store.backup_path();
    if (backup && backup != noticed_backup_) {
        noticed_backup_ = backup;
        moved_store = backup;
        moved_store_at_start = false;
        ++notice_changes_;
    }
    const std::optional<docs::SaveFailure>& failure = store.save_failure();
    if (!failure) {
        // A save reached the file: the failure is over, and its copy gone with it.
        if (save_failure) ++notice_changes_;
        save_failure.reset();
        noticed_failure_.reset();
    } else if (failure != noticed_failure_) {
        noticed_failure_ = failure;
        save_failure = failure;
        ++notice_changes_;
    }
}

void AppState::dismiss_store_notice(StoreNotice which, ui::Context<AppState>& cx) {
    switch (which) {
        case StoreNotice::Moved:
            moved_store.reset();
            break;
        case StoreNotice::SaveFailed:
            save_failure.reset();
            break;
        case StoreNotice::Recovery:
            recovery_copies.clear();
            break;
    }
    cx.notify();
}

std::optional<ui::AnyElement> AppState::render_store_notices(ui::Context<AppState>& cx) const {
    if (!save_failure && recovery_copies.empty() && !moved_store) return std::nullopt;
    ui::Div column = ui::div().flex().flex_col();
    if (save_failure) {
        column.child(render_store_notice_row(StoreNotice::SaveFailed, save_failure_text(), cx));
    }
    if (!recovery_copies.empty()) {
        column.child(render_store_notice_row(StoreNotice::Recovery, recovery_notice_text(), cx));
    }
    if (moved_store)
        column.child(render_store_notice_row(StoreNotice::Moved, store_notice_text(), cx));
    return column;
}

ui::AnyElement AppState::render_store_notice_row(StoreNotice which, std::string text,
                                                 ui::Context<AppState>& cx) const {
    static constexpr const char* NAMES[] = {"store-notice", "save-failure-notice",
                                            "recovery-notice"};
    static constexpr const char* CLOSE_IDS[] = {"notice-close", "save-failure-close",
                                                "recovery-close"};
    const auto index = static_cast<std::size_t>(which);
    const theme::Theme theme = theme::Theme::for_dark(dark);
    return ui::div()
        .name(NAMES[index])
        .flex()
        .flex_row()
        .items_center()
        .gap(8)
        .py(ui::Length(6.f))
        .px(ui::Length(16.f))
        .border_b(1)
        .border_color(theme.border)
        .bg(theme.muted_bg)
        .text_size(12)
        .text_color(theme.foreground)
        .child(widgets::icon("alert-circle", 14, theme.error).flex_shrink_0())
        .child(ui::div().flex_1().min_w(ui::Length(0.f)).child(ui::text(std::move(text))))
        .child(ui::div()
                   .id(CLOSE_IDS[index])
                   .size(ui::Length(20.f))
                   .flex_shrink_0()
                   .flex()
                   .items_center()
                   .justify_center()
                   .cursor_pointer()
                   .rounded(theme.radius - 4)
                   .hover([bg = theme.hover_bg](ui::StyleRef s) { s.bg(bg); })
                   .on_click(cx.listener(
                       [which](AppState& s, const ui::ClickEvent&, ui::Window&,
                               ui::Context<AppState>& c) { s.dismiss_store_notice(which, c); }))
                   .child(widgets::icon("x", 12, theme.muted_foreground)));
}

}  // namespace quillora_desk::app
