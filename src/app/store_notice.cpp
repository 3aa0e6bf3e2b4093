// The notice under the toolbar that tells where an unreadable docs.json was moved at start-up,
// so that the user's documents are not out of sight without a word.
#include <string>

#include "src/app/app_state.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

std::string AppState::store_notice_text() const {
    return i18n::t_args(locale, "editor.storeMovedAside", "path",
                        moved_store ? moved_store->string() : std::string());
}

void AppState::dismiss_store_notice(ui::Context<AppState>& cx) {
    moved_store.reset();
    cx.notify();
}

ui::AnyElement AppState::render_store_notice(ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(dark);
    return ui::div()
        .name("store-notice")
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
        .child(ui::div().flex_1().min_w(ui::Length(0.f)).child(ui::text(store_notice_text())))
        .child(
            ui::div()
                .id("notice-close")
                .size(ui::Length(20.f))
                .flex_shrink_0()
                .flex()
                .items_center()
                .justify_center()
                .cursor_pointer()
                .rounded(theme.radius - 4)
                .hover([bg = theme.hover_bg](ui::StyleRef s) { s.bg(bg); })
                .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                         ui::Context<AppState>& c) { s.dismiss_store_notice(c); }))
                .child(widgets::icon("x", 12, theme.muted_foreground)));
}

}  // namespace quillora_desk::app
