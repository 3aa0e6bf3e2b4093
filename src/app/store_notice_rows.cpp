// The rows of the notices about the document store under the toolbar, each with its close
// button.
#include <string>

#include "src/app/app_state.hpp"
#include "src/app/editor_page.hpp"
#include "src/app/view_context.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

// One notice row: an error icon, the text and a close button. The text is moved into the row.
ui::AnyElement notice_row(StoreNotice which, std::string text, const ViewContext& view) {
    // Indexed by the StoreNotice's numeric value: these four names and the four close ids must
    // stay in the enum's order.
    static constexpr const char* NAMES[] = {"store-notice", "save-failure-notice",
                                            "recovery-notice", "merged-notice"};
    static constexpr const char* CLOSE_IDS[] = {"notice-close", "save-failure-close",
                                                "recovery-close", "merged-close"};
    const auto index = static_cast<std::size_t>(which);
    const theme::Theme& theme = view.theme;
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
                   .on_click(view.cx.listener([which](AppState& s, const ui::ClickEvent&,
                                                      ui::Window&, ui::Context<AppState>& c) {
                       // Clears only this kind of notice, captured by value in the handler; the
                       // other notices stay as they are.
                       s.shared.workspace.notices.dismiss(which);
                       // Without the notify, the row would stay on screen until some other change
                       // caused a render.
                       c.notify();
                   }))
                   .child(widgets::icon("x", 12, theme.muted_foreground)));
}

}  // namespace

// Nothing when no notice is pending. Otherwise the rows appear in a fixed order: save failure,
// recovery copies, merged copies, then the moved store.
std::optional<ui::AnyElement> render_store_notices(const ViewContext& view) {
    const StoreNotices& notices = view.shared.workspace.notices;
    if (!notices.any()) return std::nullopt;
    const std::uint8_t locale = view.shared.locale;
    ui::Div column = ui::div().flex().flex_col();
    if (notices.save_failure) {
        column.child(notice_row(StoreNotice::SaveFailed, notices.save_failure_text(locale), view));
    }
    if (!notices.recovery_copies.empty()) {
        column.child(notice_row(StoreNotice::Recovery, notices.recovery_text(locale), view));
    }
    // The merged row shows only while merged_copies holds paths; dismissing clears that list, so
    // the row is gone from then on.
    if (!notices.merged_copies.empty()) {
        column.child(notice_row(StoreNotice::Merged, notices.merged_text(locale), view));
    }
    if (notices.moved_store) {
        column.child(notice_row(StoreNotice::Moved, notices.moved_text(locale), view));
    }
    return column;
}

}  // namespace quillora_desk::app
