// The notices under the toolbar about the document store, so that the user's documents are never
// out of sight without a word: where docs.json was moved aside, why a save did not reach it and
// where the documents were kept instead, and the recovery copies of earlier sessions.
#include <string>

#include "src/app/app_state.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

// Clears the one notice in the workspace's notices, then notifies so that the view renders again
// without its row.
void AppState::dismiss_store_notice(StoreNotice which, ui::Context<AppState>& cx) {
    shared.workspace.notices.dismiss(which);
    cx.notify();
}

// Returns nothing when no notice is pending, so the caller can leave the column out entirely.
// Otherwise it shows the save failure first, then the recovery copies, then the moved store. The
// texts are built in the current locale on each render.
std::optional<ui::AnyElement> AppState::render_store_notices(ui::Context<AppState>& cx) const {
    const StoreNotices& notices = shared.workspace.notices;
    if (!notices.any()) return std::nullopt;
    const std::uint8_t locale = shared.locale;
    ui::Div column = ui::div().flex().flex_col();
    if (notices.save_failure) {
        column.child(render_store_notice_row(StoreNotice::SaveFailed,
                                             notices.save_failure_text(locale), cx));
    }
    if (!notices.recovery_copies.empty()) {
        column.child(
            render_store_notice_row(StoreNotice::Recovery, notices.recovery_text(locale), cx));
    }
    if (notices.moved_store)
        column.child(render_store_notice_row(StoreNotice::Moved, notices.moved_text(locale), cx));
    return column;
}

ui::AnyElement AppState::render_store_notice_row(StoreNotice which, std::string text,
                                                 ui::Context<AppState>& cx) const {
    // Both arrays are indexed by the StoreNotice's numeric value, so their entries must stay in
    // the enum's order.
    static constexpr const char* NAMES[] = {"store-notice", "save-failure-notice",
                                            "recovery-notice"};
    static constexpr const char* CLOSE_IDS[] = {"notice-close", "save-failure-close",
                                                "recovery-close"};
    const auto index = static_cast<std::size_t>(which);
    // The theme is built here from shared.dark, since this method has no view context to take it
    // from.
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    // The icon never shrinks; the text takes the remaining width and may shrink to nothing; the
    // close button at the end dismisses only this row's notice.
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
