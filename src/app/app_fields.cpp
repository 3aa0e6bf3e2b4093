// The form fields of every screen, by kind: which screen holds each, where its keys go, and what
// submitting it does.
#include <algorithm>
#include <string>
#include <vector>

#include "src/app/app_state.hpp"
#include "src/app/form_fields.hpp"

namespace quillora_desk::app {

namespace {

// The field of a kind, for the const and the mutable state alike.
template <class State>
auto& field_of(State& state, FieldKind kind, std::size_t digit) {
    // The deduced reference type lets one switch serve both the const and the mutable field
    // overloads, returning a member of the state passed in.
    switch (kind) {
        case FieldKind::Search:
            return state.overlays.search.field;
        case FieldKind::Email:
            return state.auth.email;
        case FieldKind::CodeDigit:
            // The digit is clamped to the last code box, so any index past the end selects that
            // box.
            return state.auth.code[std::min<std::size_t>(digit, CODE_LENGTH - 1)];
        case FieldKind::Username:
            return state.overlays.share.username;
        case FieldKind::Passphrase:
            return state.overlays.e2ee.passphrase;
        case FieldKind::PassphraseConfirm:
            return state.overlays.e2ee.confirm;
    }
    // Reached only for a kind outside the enumerators; it falls back to the search field.
    return state.overlays.search.field;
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
    // Code boxes offer their keys to the auth state first; when it takes a key, only a redraw
    // follows and no text editing happens.
    if (kind == FieldKind::CodeDigit && auth.on_code_key(digit, event, window, cx)) {
        cx.notify();
        return;
    }
    // Submit and Close hand over to methods that do their own notify, so only an edit falls
    // through to the notify below.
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
    // Focusing selects the field through the same kind and digit mapping as key handling.
    window.focus(field(kind, digit).focus);
    cx.notify();
}

void AppState::submit_field(FieldKind kind, ui::Window& window, ui::Context<AppState>& cx) {
    switch (kind) {
        case FieldKind::Search: {
            SearchPaletteState& search = overlays.search;
            const std::vector<std::size_t> results =
                search.results(shared.workspace.docs, search.query());
            // The selection is checked against the current results, so a stale index activates
            // nothing, but the palette still closes.
            if (search.selected < results.size()) {
                shared.workspace.set_active(results[search.selected], window, cx);
            }
            close_overlay(window, cx);
            break;
        }
        case FieldKind::Email:
            auth.submit_email(window, cx);
            break;
        case FieldKind::CodeDigit:
            // Only a complete code leaves the auth screen; an incomplete one stays put and just
            // redraws.
            if (auth.code_complete()) {
                route = Route::Editor;
                overlays.dialog.reset();
                // The code box that had the focus is gone with the screen.
                shared.workspace.focus_editor(window, cx);
            }
            break;
        case FieldKind::Username:
            // Submitting the username field changes no state; it only triggers the redraw below.
            break;
        case FieldKind::Passphrase:
        case FieldKind::PassphraseConfirm:
            // The dialog closes only when the e2ee submit succeeds, and focus returns to the
            // editor only if a dialog was actually open.
            if (overlays.e2ee.submit(shared)) {
                const bool was_open = overlays.dialog.has_value();
                overlays.dialog.reset();
                if (was_open) shared.workspace.focus_editor(window, cx);
            }
            break;
    }
    cx.notify();
}

}  // namespace quillora_desk::app
