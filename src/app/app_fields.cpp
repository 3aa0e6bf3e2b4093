// The form fields of every screen, by kind: which screen holds each, where its keys go, and what
// submitting it does.
#include <algorithm>
#include <string>
#include <vector>

#include "morva-types/src/utf8.hpp"
#include "src/app/app_state.hpp"
#include "src/app/form_fields.hpp"
#include "src/base/text.hpp"
#include "src/i18n/i18n.hpp"

namespace quillora_desk::app {

namespace {

constexpr std::size_t SHORTEST_PASSPHRASE = 6;

// The field of a kind, for the const and the mutable state alike.
template <class State>
auto& field_of(State& state, FieldKind kind, std::size_t digit) {
    switch (kind) {
        case FieldKind::Search:
            return state.search_field;
        case FieldKind::Email:
            return state.auth.email;
        case FieldKind::CodeDigit:
            return state.auth.code[std::min<std::size_t>(digit, CODE_LENGTH - 1)];
        case FieldKind::Username:
            return state.username_field;
        case FieldKind::Passphrase:
            return state.passphrase_field;
        case FieldKind::PassphraseConfirm:
            return state.confirm_field;
    }
    return state.search_field;
}

}  // namespace

TextField& AppState::field(FieldKind kind, std::size_t digit) {
    return field_of(*this, kind, digit);
}

const TextField& AppState::field(FieldKind kind, std::size_t digit) const {
    return field_of(*this, kind, digit);
}

void AppState::on_field_key(FieldKind kind, std::size_t digit, const ui::KeyDownEvent& event,
                            ui::Window& window, ui::Context<AppState>& cx) {
    if (kind == FieldKind::CodeDigit && auth.on_code_key(digit, event, window, cx)) {
        cx.notify();
        return;
    }
    switch (edit_field(field(kind, digit), event, cx)) {
        case FieldKeyResult::Submit:
            submit_field(kind, window, cx);
            return;
        case FieldKeyResult::Close:
            close_overlay(window, cx);
            return;
        case FieldKeyResult::Edited:
            break;
    }
    cx.notify();
}

void AppState::focus_field(FieldKind kind, std::size_t digit, ui::Window& window,
                           ui::Context<AppState>& cx) {
    window.focus(field(kind, digit).focus);
    cx.notify();
}

void AppState::submit_passphrase() {
    const std::string& passphrase = passphrase_field.text;
    if (morva_types::utf8::char_count(passphrase) < SHORTEST_PASSPHRASE) {
        // The message keeps the language it was given in.
        e2ee_error = shared.t("e2ee.tooShort");
    } else if (passphrase == confirm_field.text) {
        shared.e2ee_enabled = true;
        shared.e2ee_verified = true;
        e2ee_error.reset();
        overlay.reset();
    } else {
        e2ee_error = shared.t("e2ee.mismatch");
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
            auth.submit_email(window, cx);
            break;
        case FieldKind::CodeDigit:
            if (auth.code_complete()) {
                route = Route::Editor;
                overlay.reset();
                // The code box that had the focus is gone with the screen.
                shared.workspace.focus_editor(window, cx);
            }
            break;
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
