// The sign-in screen: the e-mail step, the code step with its resend countdown, and the notice
// line that answers the Google button. Nothing is sent anywhere and no code is checked.
#include <optional>
#include <string>
#include <utility>

#include "morva-types/src/format.hpp"
#include "src/app/app_state.hpp"
#include "src/base/text.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

ui::AnyElement step_header(std::string title, std::string subtitle, const theme::Theme& theme) {
    return ui::div()
        .flex()
        .flex_col()
        .items_center()
        .gap(8)
        .child(ui::div()
                   .name("auth-title")
                   .text_size(24)
                   .line_height(ui::Length(32.f))
                   .font_weight(700)
                   .text_color(theme.foreground)
                   .child(ui::text(std::move(title))))
        .child(ui::div()
                   .name("auth-subtitle")
                   .text_size(14)
                   .line_height(ui::Length(20.f))
                   .text_color(theme.muted_foreground)
                   .text_center()
                   .child(ui::text(std::move(subtitle))));
}

// The "or" between the two ways to sign in: a line with the label over its middle.
ui::AnyElement divider(std::string label, const theme::Theme& theme) {
    return ui::div()
        .h(ui::Length(16.f))
        .relative()
        .flex()
        .items_center()
        .justify_center()
        .child(ui::div().absolute().inset_0().flex().items_center().child(
            ui::div().w_full().h(ui::Length(1.f)).bg(theme.border)))
        .child(ui::div()
                   .name("auth-or")
                   .relative()
                   .px(ui::Length(8.f))
                   .bg(theme.background)
                   .text_size(12)
                   .text_color(theme.muted_foreground)
                   .child(ui::text(text::to_upper(label))));
}

}  // namespace

ui::AnyElement AppState::render_auth(const std::optional<ui::FocusHandle>& focused,
                                     ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    ui::Div card = ui::div().name("auth-card").w(ui::Length(384.f)).flex().flex_col().gap(16);
    card.child(code_step ? render_code_step(focused, cx) : render_email_step(focused, cx));
    if (notice) {
        card.child(ui::div()
                       .name("auth-notice")
                       .text_size(13)
                       .text_color(theme.error)
                       .child(ui::text(std::string(i18n::t(shared.locale, *notice)))));
    }
    return ui::div()
        .name("auth")
        .size_full()
        .flex()
        .items_center()
        .justify_center()
        .bg(theme.background)
        .font_family(std::string(widgets::UI_FONT))
        .child(std::move(card));
}

ui::AnyElement AppState::render_email_step(const std::optional<ui::FocusHandle>& focused,
                                           ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    const auto t = [&](std::string_view key) { return std::string(i18n::t(shared.locale, key)); };
    return ui::div()
        .flex()
        .flex_col()
        .gap(16)
        .child(step_header(t("auth.title"), t("auth.subtitle"), theme))
        .child(ui::div()
                   .flex()
                   .flex_col()
                   .gap(8)
                   .child(widgets::label(t("auth.email"), theme))
                   .child(field_el(cx, focused, FieldKind::Email, 0, t("auth.emailPlaceholder"), 36,
                                   14, {})))
        .child(ui::div()
                   .id("auth-submit")
                   .w_full()
                   .cursor_pointer()
                   .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                            ui::Context<AppState>& c) { s.submit_email(w, c); }))
                   .child(widgets::button(t("auth.continue"), theme, true)))
        .child(divider(t("auth.or"), theme))
        .child(ui::div()
                   .id("auth-google")
                   .w_full()
                   .cursor_pointer()
                   .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                            ui::Context<AppState>& c) { s.google_sign_in(c); }))
                   .child(ui::div()
                              .w_full()
                              .h(ui::Length(36.f))
                              .flex()
                              .flex_row()
                              .items_center()
                              .justify_center()
                              .gap(8)
                              .rounded(theme.radius - 2)
                              .border(1)
                              .border_color(theme.border)
                              .bg(theme.background)
                              .font_weight(500)
                              .text_size(14)
                              .text_color(theme.foreground)
                              .whitespace_nowrap()
                              .child(widgets::icon("google", 16, theme.foreground))
                              .child(ui::text(t("auth.google")))));
}

ui::AnyElement AppState::render_code_step(const std::optional<ui::FocusHandle>& focused,
                                          ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    const auto t = [&](std::string_view key) { return std::string(i18n::t(shared.locale, key)); };
    ui::Div boxes = ui::div().flex().flex_row().justify_center().gap(8);
    for (std::size_t i = 0; i < code_fields.size(); ++i) {
        boxes.child(field_el(cx, focused, FieldKind::CodeDigit, i, "", 48, 18,
                             {.fixed_width = true, .monospace = true, .centred = true}));
    }
    const std::string resend = countdown > 0
                                   ? i18n::t_args(shared.locale, "auth.resendIn", "seconds",
                                                  morva_types::text::format("{}", countdown))
                                   : t("auth.resendCode");
    return ui::div()
        .flex()
        .flex_col()
        .gap(16)
        .child(
            step_header(t("auth.checkEmail"), t("auth.codeSentTo") + " " + email_field.text, theme))
        .child(std::move(boxes))
        .child(ui::div()
                   .id("auth-code-submit")
                   .w_full()
                   .cursor_pointer()
                   .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                            ui::Context<AppState>& c) { s.submit_code(w, c); }))
                   .child(widgets::button(t("auth.continue"), theme, true)))
        .child(ui::div()
                   .flex()
                   .flex_row()
                   .justify_between()
                   .text_size(14)
                   .text_color(theme.muted_foreground)
                   .whitespace_nowrap()
                   .child(ui::div()
                              .id("auth-back")
                              .cursor_pointer()
                              .on_click(
                                  cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                                 ui::Context<AppState>& c) { s.change_email(c); }))
                              .child(ui::text(t("auth.changeEmail"))))
                   .child(ui::div().name("auth-resend").child(ui::text(resend))));
}

void AppState::submit_email(ui::Window& window, ui::Context<AppState>& cx) {
    submit_field(FieldKind::Email, window, cx);
}

void AppState::submit_code(ui::Window& window, ui::Context<AppState>& cx) {
    submit_field(FieldKind::CodeDigit, window, cx);
}

void AppState::change_email(ui::Context<AppState>& cx) {
    code_step = false;
    cx.notify();
}

void AppState::google_sign_in(ui::Context<AppState>& cx) {
    notice = "auth.googleNotice";
    cx.notify();
}

}  // namespace quillora_desk::app
