// The single-line form fields of the sign-in screen and the dialogs: their element, keyboard
// editing, click-to-focus and what submitting each kind does.
#include <optional>
#include <string>
#include <utility>

#include "morva-types/src/utf8.hpp"
#include "src/app/app_state.hpp"
#include "src/base/text.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace utf8 = morva_types::utf8;

namespace {

constexpr std::string_view MASK = "\u2022";
constexpr float CARET_WIDTH = 1.5f;
constexpr std::size_t SHORTEST_PASSPHRASE = 6;
constexpr std::size_t CODE_LENGTH = 6;
// How much faster the text after the caret gives way than the text before it.
constexpr float AFTER_CARET_SHRINK = 1000;

bool is_masked(FieldKind kind) {
    return kind == FieldKind::Passphrase || kind == FieldKind::PassphraseConfirm;
}

std::string masked(std::string_view text) {
    std::string out;
    for (std::size_t i = utf8::char_count(text); i > 0; --i) out += MASK;
    return out;
}

std::string field_name(FieldKind kind, std::size_t digit) {
    switch (kind) {
        case FieldKind::Search:
            return "field-search";
        case FieldKind::Email:
            return "field-email";
        case FieldKind::CodeDigit:
            return "field-code-" + std::to_string(digit);
        case FieldKind::Username:
            return "field-username";
        case FieldKind::Passphrase:
            return "field-passphrase";
        case FieldKind::PassphraseConfirm:
            return "field-confirm";
    }
    return "field";
}

// Control characters (C0, DEL and C1) never go into a single-line field, whatever key or
// input method produced them.
bool is_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

bool is_printable(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, pos);
        if (is_control(decoded.cp)) return false;
        pos += decoded.len;
    }
    return !text.empty();
}

bool is_line_break_or_tab(char32_t cp) {
    return cp == '\n' || cp == '\r' || cp == '\t' || cp == 0x0B || cp == 0x0C || cp == 0x85 ||
           cp == 0x2028 || cp == 0x2029;
}

// What a single-line field keeps of pasted text: every run of line breaks and tabs becomes one
// space, and other control characters go.
std::string single_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_break = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, pos);
        pos += decoded.len;
        if (is_line_break_or_tab(decoded.cp)) {
            if (!in_break) out += ' ';
            in_break = true;
            continue;
        }
        in_break = false;
        if (!is_control(decoded.cp)) utf8::append(out, decoded.cp);
    }
    return out;
}

std::optional<std::string> clipboard_text(ui::Context<AppState>& cx) {
    const auto item = cx.read_from_clipboard();
    return item ? item->text() : std::nullopt;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

void insert_at_cursor(TextField& field, std::string_view text) {
    field.text.insert(field.cursor, text);
    field.cursor += text.size();
}

std::size_t previous_boundary(const TextField& field) {
    return field.cursor == 0 ? 0 : utf8::floor_boundary(field.text, field.cursor - 1);
}

std::size_t next_boundary(const TextField& field) {
    if (field.cursor >= field.text.size()) return field.text.size();
    return field.cursor + utf8::decode(field.text, field.cursor).len;
}

}  // namespace

ui::AnyElement AppState::field_el(ui::Context<AppState>& cx,
                                  const std::optional<ui::FocusHandle>& focused, FieldKind kind,
                                  std::size_t digit, std::string placeholder, float height,
                                  float font_size, FieldLayout layout) const {
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    const TextField& f = field(kind, digit);
    ui::Div box =
        ui::div()
            .id("e2")
            .name(field_name(kind, digit))
            .track_focus(f.focus)
            .h(ui::Length(height))
            .px(ui::Length(12.f))
            .flex()
            .flex_row()
            .items_center()
            .overflow_hidden()
            .rounded(theme.radius - 2)
            .border(1)
            .border_color(theme.input_border)
            .bg(theme.background)
            .cursor_text()
            .font_family(std::string(layout.monospace ? widgets::MONO_FONT : widgets::UI_FONT))
            .text_size(font_size)
            .whitespace_nowrap()
            .on_click(cx.listener(
                [kind, digit](AppState& s, const ui::ClickEvent&, ui::Window& w,
                              ui::Context<AppState>& c) { s.focus_field(kind, digit, w, c); }))
            .on_key_down(cx.listener(
                [kind, digit](AppState& s, const ui::KeyDownEvent& e, ui::Window& w,
                              ui::Context<AppState>& c) { s.on_field_key(kind, digit, e, w, c); }));
    if (layout.fixed_width) box.w(ui::Length(48.f)).flex_shrink_0();
    if (layout.centred) box.justify_center();
    if (focused && *focused == f.focus) {
        box.shadow(widgets::focus_ring(theme));
    }
    if (f.text.empty()) {
        return box.child(ui::div()
                             .min_w(ui::Length(0.f))
                             .overflow_hidden()
                             .text_color(theme.muted_foreground)
                             .child(ui::text(std::move(placeholder))));
    }
    const std::string_view text = f.text;
    const std::string_view before = text.substr(0, f.cursor);
    const std::string_view after = text.substr(f.cursor);
    // A text longer than the box gives way around the caret, which stays in sight: the text
    // after it is cut first, then the beginning of the text before it.
    return box
        .child(ui::div()
                   .min_w(ui::Length(0.f))
                   .overflow_hidden()
                   .flex()
                   .flex_row()
                   .justify_end()
                   .child(ui::text(is_masked(kind) ? masked(before) : std::string(before))))
        .child(ui::div()
                   .name("field-caret")
                   .w(ui::Length(CARET_WIDTH))
                   .h(ui::Length(1.2f * font_size))
                   .flex_shrink_0()
                   .bg(theme.foreground))
        .child(ui::div()
                   .min_w(ui::Length(0.f))
                   .flex_shrink(AFTER_CARET_SHRINK)
                   .overflow_hidden()
                   .child(ui::text(is_masked(kind) ? masked(after) : std::string(after))));
}

void AppState::on_field_key(FieldKind kind, std::size_t digit, const ui::KeyDownEvent& event,
                            ui::Window& window, ui::Context<AppState>& cx) {
    if (kind == FieldKind::CodeDigit && on_code_key(digit, event, window, cx)) {
        cx.notify();
        return;
    }
    TextField& f = field(kind, digit);
    const std::string& key = event.keystroke.key;
    const ui::Modifiers& m = event.keystroke.modifiers;
    if (key == "v" && m.secondary()) {
        if (const auto pasted = clipboard_text(cx)) insert_at_cursor(f, single_line(*pasted));
    } else if (key == "left") {
        f.cursor = previous_boundary(f);
    } else if (key == "right") {
        f.cursor = next_boundary(f);
    } else if (key == "enter") {
        submit_field(kind, window, cx);
        return;
    } else if (key == "backspace") {
        const std::size_t start = previous_boundary(f);
        f.text.erase(start, f.cursor - start);
        f.cursor = start;
    } else if (key == "delete") {
        f.text.erase(f.cursor, next_boundary(f) - f.cursor);
    } else if (key == "escape") {
        close_overlay(window, cx);
        return;
    } else if (!m.control && !m.alt && !m.platform && event.keystroke.key_char &&
               is_printable(*event.keystroke.key_char)) {
        insert_at_cursor(f, *event.keystroke.key_char);
    }
    cx.notify();
}

bool AppState::on_code_key(std::size_t digit, const ui::KeyDownEvent& event, ui::Window& window,
                           ui::Context<AppState>& cx) {
    if (digit >= CODE_LENGTH) return false;
    const std::string& key = event.keystroke.key;
    const ui::Modifiers& m = event.keystroke.modifiers;
    const auto set_box = [&](std::size_t i, std::string text) {
        code_fields[i].cursor = text.size();
        code_fields[i].text = std::move(text);
    };
    if (key == "v" && m.secondary()) {
        std::string digits;
        for (char c : clipboard_text(cx).value_or("")) {
            if (is_digit(c)) digits += c;
        }
        if (digits.empty()) return true;
        // A whole code fills every box, wherever it is pasted; a part fills the boxes from here.
        std::size_t box = digits.size() >= CODE_LENGTH ? 0 : digit;
        for (std::size_t k = 0; k < digits.size() && box < CODE_LENGTH; ++k) {
            set_box(box++, std::string(1, digits[k]));
        }
        window.focus(code_fields[std::min(box, CODE_LENGTH - 1)].focus);
        return true;
    }
    if (key == "backspace") {
        if (code_fields[digit].text.empty() && digit > 0) {
            set_box(digit - 1, "");
            window.focus(code_fields[digit - 1].focus);
        } else {
            set_box(digit, "");
        }
        return true;
    }
    if (m.control || m.alt || m.platform || !event.keystroke.key_char) return false;
    // A box holds one digit; a typed one takes its place and the focus moves on. Anything else
    // typed is no part of a code.
    const std::string& typed = *event.keystroke.key_char;
    if (typed.size() == 1 && is_digit(typed[0])) {
        set_box(digit, typed);
        if (digit + 1 < CODE_LENGTH) window.focus(code_fields[digit + 1].focus);
    }
    return true;
}

void AppState::focus_field(FieldKind kind, std::size_t digit, ui::Window& window,
                           ui::Context<AppState>& cx) {
    window.focus(field(kind, digit).focus);
    cx.notify();
}

void AppState::submit_passphrase() {
    const std::string& passphrase = passphrase_field.text;
    if (utf8::char_count(passphrase) < SHORTEST_PASSPHRASE) {
        // The message keeps the language it was given in.
        e2ee_error = std::string(i18n::t(shared.locale, "e2ee.tooShort"));
    } else if (passphrase == confirm_field.text) {
        shared.e2ee_enabled = true;
        shared.e2ee_verified = true;
        e2ee_error.reset();
        overlay.reset();
    } else {
        e2ee_error = std::string(i18n::t(shared.locale, "e2ee.mismatch"));
    }
}

void AppState::submit_field(FieldKind kind, ui::Window& window, ui::Context<AppState>& cx) {
    switch (kind) {
        case FieldKind::Search: {
            search_index_.refresh(shared.workspace.docs);
            const std::vector<std::size_t> results =
                search_index_.results(text::to_lower(search_field.text));
            if (search_selected < results.size()) {
                shared.workspace.set_active(results[search_selected], window, cx);
            }
            close_overlay(window, cx);
            break;
        }
        case FieldKind::Email:
            if (email_field.text.find('@') != std::string::npos) {
                code_step = true;
                countdown = 60;
                window.focus(code_fields[0].focus);
                tick_countdown(cx);
            }
            break;
        case FieldKind::CodeDigit: {
            std::size_t bytes = 0;
            for (const TextField& box : code_fields) bytes += box.text.size();
            if (bytes == CODE_LENGTH) {
                route = Route::Editor;
                overlay.reset();
                // The code box that had the focus is gone with the screen.
                shared.workspace.focus_editor(window, cx);
            }
            break;
        }
        case FieldKind::Username:
            break;
        case FieldKind::Passphrase:
        case FieldKind::PassphraseConfirm: {
            const bool was_open = overlay.has_value();
            submit_passphrase();
            if (was_open && !overlay) shared.workspace.focus_editor(window, cx);
            break;
        }
    }
    cx.notify();
}

}  // namespace quillora_desk::app
