/*
 * Builds the element of one single-line form field and applies one key press to its text. A
 * TextField holds the text and a cursor that is a byte offset into it. edit_field moves that
 * offset by whole UTF-8 characters and inserts or erases at it. field_element splits the text at
 * the same offset to draw the caret between the two halves. Passphrase fields are drawn as
 * bullets, but their text is kept as typed.
 */
#include "src/app/form_fields.hpp"

#include <optional>
#include <string>
#include <utility>

#include "morva-types/src/utf8.hpp"
#include "src/app/app_state.hpp"
#include "src/app/view_context.hpp"
#include "src/base/element_ids.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace utf8 = morva_types::utf8;

namespace {

// Each character of a passphrase field is drawn as this one bullet, so the masked text shows how
// many characters there are but none of them.
constexpr std::string_view MASK = "\u2022";
constexpr float CARET_WIDTH = 1.5f;
// How much faster the text after the caret gives way than the text before it.
constexpr float AFTER_CARET_SHRINK = 1000;

bool is_masked(FieldKind kind) {
    return kind == FieldKind::Passphrase || kind == FieldKind::PassphraseConfirm;
}

// The bullet count comes from utf8::char_count rather than the byte size, so a two-byte character
// such as é shows as one bullet.
std::string masked(std::string_view text) {
    std::string out;
    for (std::size_t i = utf8::char_count(text); i > 0; --i) out += MASK;
    return out;
}

// The element's name tells the fields apart, and a code box carries its digit, so digit 3 gives
// "field-code-3". A kind outside the listed cases falls through to "field".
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

// Decodes character by character and rejects text holding any control character. Empty text is
// rejected too, so a key press without typed text inserts nothing.
bool is_printable(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, pos);
        if (is_control(decoded.cp)) return false;
        pos += decoded.len;
    }
    return !text.empty();
}

// NEL (0x85) also lies in the C1 control range, but single_line checks this list first, so it
// becomes a space rather than being dropped.
bool is_line_break_or_tab(char32_t cp) {
    return cp == '\n' || cp == '\r' || cp == '\t' || cp == 0x0B || cp == 0x0C || cp == 0x85 ||
           cp == 0x2028 || cp == 0x2029;
}

// What a single-line field keeps of pasted text: every run of line breaks and tabs becomes one
// space, and other control characters go.
std::string single_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Set once a break has produced its space, so "a\r\n\tb" becomes "a b" rather than "a   b".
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

// The cursor is a byte offset, so it advances by the inserted bytes: inserting "é" (two bytes) at
// 0 leaves it at 2, on the next character boundary.
void insert_at_cursor(TextField& field, std::string_view text) {
    field.text.insert(field.cursor, text);
    field.cursor += text.size();
}

// At the start this stays 0. Otherwise it is the boundary utf8::floor_boundary gives for the byte
// just before the cursor, which Left and Backspace use as one character back.
std::size_t previous_boundary(const TextField& field) {
    return field.cursor == 0 ? 0 : utf8::floor_boundary(field.text, field.cursor - 1);
}

// At or past the end this returns the text's size, so Right and Delete there change nothing.
// Otherwise it adds the byte length of the character under the cursor.
std::size_t next_boundary(const TextField& field) {
    if (field.cursor >= field.text.size()) return field.text.size();
    return field.cursor + utf8::decode(field.text, field.cursor).len;
}

}  // namespace

std::optional<std::string> clipboard_text(ui::App& cx) {
    const auto item = cx.read_from_clipboard();
    return item ? item->text() : std::nullopt;
}

ui::AnyElement field_element(const ViewContext& view, const std::optional<ui::FocusHandle>& focused,
                             const TextField& f, FieldKind kind, std::size_t digit,
                             FieldLook look) {
    const theme::Theme& theme = view.theme;
    const FieldLayout& layout = look.layout;
    const float font_size = look.font_size;
    ui::Div box =
        ui::div()
            .id(element_ids::form_field)
            .name(field_name(kind, digit))
            .track_focus(f.focus)
            .h(ui::Length(look.height))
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
            .on_click(view.cx.listener(
                [kind, digit](AppState& s, const ui::ClickEvent&, ui::Window& w,
                              ui::Context<AppState>& c) { s.focus_field(kind, digit, w, c); }))
            .on_key_down(view.cx.listener(
                [kind, digit](AppState& s, const ui::KeyDownEvent& e, ui::Window& w,
                              ui::Context<AppState>& c) { s.on_field_key(kind, digit, e, w, c); }));
    // A fixed-width field is 48 wide and does not shrink, however long its text is.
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
                             .child(ui::text(std::move(look.placeholder))));
    }
    const std::string_view text = f.text;
    // The half before the caret is right-aligned in its clipping box, so when it is cut, its start
    // is lost and the characters next to the caret stay visible.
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

// Keys are checked in this order, so V with the secondary modifier pastes before the typed-text
// case is reached. A key that matches nothing still returns Edited, which the header counts as
// doing nothing.
FieldKeyResult edit_field(TextField& f, const ui::KeyDownEvent& event, ui::App& cx) {
    const std::string& key = event.keystroke.key;
    const ui::Modifiers& m = event.keystroke.modifiers;
    if (key == "v" && m.secondary()) {
        // Nothing happens when the clipboard holds no text. A paste that filters down to nothing
        // inserts an empty string.
        if (const auto pasted = clipboard_text(cx)) insert_at_cursor(f, single_line(*pasted));
    } else if (key == "left") {
        f.cursor = previous_boundary(f);
    } else if (key == "right") {
        f.cursor = next_boundary(f);
    } else if (key == "enter") {
        return FieldKeyResult::Submit;
    } else if (key == "backspace") {
        const std::size_t start = previous_boundary(f);
        // Erases the bytes from the previous boundary to the cursor and leaves the cursor there.
        // At position 0 this erases nothing.
        f.text.erase(start, f.cursor - start);
        f.cursor = start;
    } else if (key == "delete") {
        f.text.erase(f.cursor, next_boundary(f) - f.cursor);
    } else if (key == "escape") {
        return FieldKeyResult::Close;
    } else if (!m.control && !m.alt && !m.platform && event.keystroke.key_char &&
               is_printable(*event.keystroke.key_char)) {
        // Typed text is inserted only when no Ctrl, Alt or platform modifier is held. Shift is not
        // checked, so capitals are typed.
        insert_at_cursor(f, *event.keystroke.key_char);
    }
    return FieldKeyResult::Edited;
}

}  // namespace quillora_desk::app
