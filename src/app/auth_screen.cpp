/*
 * Builds the sign-in screen from AuthState and handles the code boxes' own keys and the resend
 * countdown. render_auth draws either the e-mail step or the code step, chosen by code_step. Each
 * step is made of field_element fields and keyboard_control buttons, and the buttons' callbacks
 * act on AppState. submit_email switches to the code step, focuses the first box and starts
 * tick_countdown. The task that tick_countdown spawns lowers countdown once a second for as long
 * as its generation is still the current one. on_code_key keeps one digit per box and moves the
 * focus across the boxes as digits are typed, deleted or pasted.
 */
#include "src/app/auth_screen.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/dialog_controls.hpp"
#include "src/app/form_fields.hpp"
#include "src/app/view_context.hpp"
#include "src/base/env.hpp"
#include "src/base/text.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

using namespace std::chrono_literals;

namespace {

// Puts the title above a muted, centred subtitle, with 8 points between them; both strings are
// moved into their text elements.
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
    // The line is absolutely positioned across the full height and width of the box. The label is
    // drawn relative, on the page's background colour, so it covers the line only where the label
    // sits.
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

// The Google button's face; it only shows a notice.
ui::AnyElement google_button(const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    return ui::div()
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
        .child(ui::text(view.t("auth.google")));
}

// Draws the header, the e-mail field, continue, the divider and the Google button, in that order.
// The focusable ones follow the order that stops() returns for this step.
ui::AnyElement email_step(const AuthState& auth, const std::optional<ui::FocusHandle>& focused,
                          const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    return ui::div()
        .flex()
        .flex_col()
        .gap(16)
        .child(step_header(view.t("auth.title"), view.t("auth.subtitle"), theme))
        .child(ui::div()
                   .flex()
                   .flex_col()
                   .gap(8)
                   .child(widgets::label(view.t("auth.email"), theme))
                   .child(field_element(view, focused, auth.email, FieldKind::Email, 0,
                                        {view.t("auth.emailPlaceholder"), 36, 14, {}})))
        .child(keyboard_control(
            ui::div()
                .id("auth-submit")
                .w_full()
                .cursor_pointer()
                .rounded(theme.radius - 2)
                .child(widgets::button(view.t("auth.continue"), theme, true)),
            auth.buttons.email_continue, focused,
            [](AppState& s, ui::Window& w, ui::Context<AppState>& c) {
                // Continue takes the same path as Enter in the e-mail field:
                // AppState::submit_field with FieldKind::Email.
                s.submit_field(FieldKind::Email, w, c);
            },
            view))
        .child(divider(view.t("auth.or"), theme))
        .child(keyboard_control(
            ui::div()
                .id("auth-google")
                .w_full()
                .cursor_pointer()
                .rounded(theme.radius - 2)
                .child(google_button(view)),
            auth.buttons.google, focused,
            [](AppState& s, ui::Window&, ui::Context<AppState>& c) {
                // Only the translation key is stored, so render_auth shows the notice in whatever
                // locale is current at draw time; the button does nothing else.
                s.auth.notice = "auth.googleNotice";
                c.notify();
            },
            view));
}

// The way back to the e-mail step, and the resend countdown.
ui::AnyElement code_step_footer(const AuthState& auth,
                                const std::optional<ui::FocusHandle>& focused,
                                const ViewContext& view) {
    // While countdown is above 0, its value fills the "seconds" argument, so countdown 42 is
    // formatted into auth.resendIn as "42". At 0 the plain resend label is shown, and it has no
    // action of its own here.
    const std::string resend = auth.countdown > 0
                                   ? i18n::t_args(view.shared.locale, "auth.resendIn", "seconds",
                                                  fmt::format("{}", auth.countdown))
                                   : view.t("auth.resendCode");
    return ui::div()
        .flex()
        .flex_row()
        .justify_between()
        .text_size(14)
        .text_color(view.theme.muted_foreground)
        .whitespace_nowrap()
        .child(keyboard_control(
            ui::div()
                .id("auth-back")
                .cursor_pointer()
                .rounded(4)
                .child(ui::text(view.t("auth.changeEmail"))),
            auth.buttons.back, focused,
            [](AppState& s, ui::Window& w, ui::Context<AppState>& c) {
                // Leaving the code step changes nothing else: the boxes keep their digits and a
                // running countdown goes on.
                s.auth.code_step = false;
                // The code boxes, which may have had the focus, are gone.
                w.focus(s.auth.email.focus);
                c.notify();
            },
            view))
        .child(ui::div().name("auth-resend").child(ui::text(resend)));
}

// Each box is a CodeDigit field carrying its own index, so field() and on_field_key can tell the
// boxes apart. The subtitle appends the e-mail field's current text.
ui::AnyElement code_step(const AuthState& auth, const std::optional<ui::FocusHandle>& focused,
                         const ViewContext& view) {
    ui::Div boxes = ui::div().flex().flex_row().justify_center().gap(8);
    for (std::size_t i = 0; i < auth.code.size(); ++i) {
        boxes.child(
            field_element(view, focused, auth.code[i], FieldKind::CodeDigit, i,
                          {"", 48, 18, {.fixed_width = true, .monospace = true, .centred = true}}));
    }
    return ui::div()
        .flex()
        .flex_col()
        .gap(16)
        .child(step_header(view.t("auth.checkEmail"),
                           view.t("auth.codeSentTo") + " " + auth.email.text, view.theme))
        .child(std::move(boxes))
        .child(keyboard_control(
            ui::div()
                .id("auth-code-submit")
                .w_full()
                .cursor_pointer()
                .rounded(view.theme.radius - 2)
                .child(widgets::button(view.t("auth.continue"), view.theme, true)),
            auth.buttons.code_continue, focused,
            [](AppState& s, ui::Window& w, ui::Context<AppState>& c) {
                // Continue submits with FieldKind::CodeDigit; any check on the boxes is made by
                // AppState::submit_field.
                s.submit_field(FieldKind::CodeDigit, w, c);
            },
            view))
        .child(code_step_footer(auth, focused, view));
}

// Accepts only the ASCII digits 0 to 9, so a digit from any other script never enters a code box.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Every field and button gets its own focus handle from the app. The code array is
// default-constructed first, so its boxes are given their handles in the body.
AuthState::AuthState(ui::App& cx)
    : email{{}, cx.focus_handle(), 0},
      buttons{cx.focus_handle(), cx.focus_handle(), cx.focus_handle(), cx.focus_handle()} {
    for (TextField& box : code) box = TextField{{}, cx.focus_handle(), 0};
    if (!env::present("QUILLORA_SHOTS")) {
        email.text = SAMPLE_ACCOUNT_EMAIL;
        email.cursor = email.text.size();
    }
}

ui::AnyElement render_auth(const AuthState& auth, const ViewContext& view) {
    // The focused handle is read once and passed down, so each field and button can compare
    // against it to draw its focused look.
    const std::optional<ui::FocusHandle> focused = view.window.focused();
    ui::Div card = ui::div().name("auth-card").w(ui::Length(384.f)).flex().flex_col().gap(16);
    card.child(auth.code_step ? code_step(auth, focused, view) : email_step(auth, focused, view));
    // The notice is drawn under whichever step is shown, in the error colour, for as long as
    // notice holds a key.
    if (auth.notice) {
        card.child(ui::div()
                       .name("auth-notice")
                       .text_size(13)
                       .text_color(view.theme.error)
                       .child(ui::text(view.t(*auth.notice))));
    }
    return ui::div()
        .name("auth")
        .size_full()
        .flex()
        .items_center()
        .justify_center()
        .bg(view.theme.background)
        .font_family(std::string(widgets::UI_FONT))
        .child(std::move(card));
}

// The "@" test is the only gate: "a@" passes, while "ada" returns with nothing changed. Bumping
// the countdown to 60 before tick_countdown means any earlier task stops as soon as it sees the
// new generation.
void AuthState::submit_email(ui::Window& window, ui::Context<AppState>& cx) {
    if (email.text.find('@') == std::string::npos) return;
    code_step = true;
    countdown = 60;
    window.focus(code[0].focus);
    tick_countdown(cx);
}

std::vector<ui::FocusHandle> AuthState::stops() const {
    // The e-mail step has three stops. The code step has eight: the six boxes, then continue, then
    // the way back, in the order they are drawn.
    if (!code_step) return {email.focus, buttons.email_continue, buttons.google};
    std::vector<ui::FocusHandle> stops;
    for (const TextField& box : code) stops.push_back(box.focus);
    stops.push_back(buttons.code_continue);
    stops.push_back(buttons.back);
    return stops;
}

// Sums the bytes in all the boxes rather than counting the boxes that are filled. Since
// on_code_key stores one ASCII digit per box, this equals the number of filled boxes; four digits
// typed gives 4, so the result is false.
bool AuthState::code_complete() const {
    std::size_t bytes = 0;
    for (const TextField& box : code) bytes += box.text.size();
    return bytes == CODE_LENGTH;
}

bool AuthState::on_code_key(std::size_t digit, const ui::KeyDownEvent& event, ui::Window& window,
                            ui::App& cx) {
    // An index past the last box claims no key, so the key is left to other listeners.
    if (digit >= CODE_LENGTH) return false;
    const std::string& key = event.keystroke.key;
    const ui::Modifiers& m = event.keystroke.modifiers;
    const auto set_box = [&](std::size_t i, std::string text) {
        // The cursor is set from the text's size before the text is moved from.
        code[i].cursor = text.size();
        code[i].text = std::move(text);
    };
    // Pasting keeps only the clipboard's digits, so "12-34 56" becomes "123456". An empty
    // clipboard reads as "".
    if (key == "v" && m.secondary()) {
        std::string digits;
        for (char c : clipboard_text(cx).value_or("")) {
            if (is_digit(c)) digits += c;
        }
        // A paste with no digits is still claimed as handled, so no other listener acts on it.
        if (digits.empty()) return true;
        // A whole code fills every box, wherever it is pasted; a part fills the boxes from here.
        std::size_t box = digits.size() >= CODE_LENGTH ? 0 : digit;
        // Stops at the last box. Pasting "789" into box 4 fills box 4 with 7 and box 5 with 8,
        // drops the 9 and leaves box at 6.
        for (std::size_t k = 0; k < digits.size() && box < CODE_LENGTH; ++k) {
            set_box(box++, std::string(1, digits[k]));
        }
        // Focus goes to the box after the last one filled, clamped to the last box. Pasting "12"
        // into box 1 focuses box 3, while the "789" example focuses box 5.
        window.focus(code[std::min(box, CODE_LENGTH - 1)].focus);
        return true;
    }
    if (key == "backspace") {
        // In an empty box that is not the first, Backspace clears the previous box and moves the
        // focus there. Otherwise it clears this box and the focus stays.
        if (code[digit].text.empty() && digit > 0) {
            set_box(digit - 1, "");
            window.focus(code[digit - 1].focus);
        } else {
            set_box(digit, "");
        }
        return true;
    }
    // Shortcuts and keys that produce no character are left to other listeners; Shift alone does
    // not stop a key here.
    if (m.control || m.alt || m.platform || !event.keystroke.key_char) return false;
    // A box holds one digit; a typed one takes its place and the focus moves on. Anything else
    // typed is no part of a code.
    const std::string& typed = *event.keystroke.key_char;
    // A typed non-digit is still claimed but changes nothing. In the last box, a digit is stored
    // and the focus stays.
    if (typed.size() == 1 && is_digit(typed[0])) {
        set_box(digit, typed);
        if (digit + 1 < CODE_LENGTH) window.focus(code[digit + 1].focus);
    }
    return true;
}

void AuthState::tick_countdown(ui::Context<AppState>& cx) {
    // Each call bumps the generation and the task captures that value. A task from an earlier call
    // sees a different value on its next tick and stops, so only the newest one counts down.
    const std::uint64_t generation = ++countdown_generation_;
    cx.spawn([generation](ui::WeakEntity<AppState> weak, ui::App app) -> ui::Task {
          for (;;) {
              // The task waits before each decrement, so the first drop comes one second after the
              // start, e.g. 60 becomes 59.
              co_await app.timer(1000ms);
              const auto more = weak.update(app, [&](AppState& state, ui::Context<AppState>& scx) {
                  AuthState& auth = state.auth;
                  // A newer countdown took over, or something else already ended this one.
                  if (auth.countdown_generation_ != generation || auth.countdown == 0) {
                      return false;
                  }
                  --auth.countdown;
                  scx.notify();
                  return auth.countdown > 0;
              });
              // The task ends when update yields no result or yields false, which happens once
              // countdown has reached 0 or a newer countdown has taken over.
              if (!more || !*more) co_return;
          }
      }).detach();
}

}  // namespace quillora_desk::app
