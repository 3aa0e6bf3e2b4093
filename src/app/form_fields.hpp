// The single-line form fields of the sign-in screen and the dialogs: their element and their
// keyboard editing. Which screen holds each field, and what Enter in it does, the root view
// decides (app_fields.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "src/app/state_types.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

// How a field looks: the placeholder shown while it is empty, its height and font size, and its
// layout.
struct FieldLook {
    std::string placeholder;
    float height = 36;
    float font_size = 14;
    FieldLayout layout;
};

// The element of field `kind` (and for code boxes, `digit`): its text with a caret at the
// cursor, or the placeholder; masked for the passphrase fields, ringed while it has the focus. A
// click focuses it; its keys go to AppState::on_field_key.
ui::AnyElement field_element(const ViewContext& view, const std::optional<ui::FocusHandle>& focused,
                             const TextField& field, FieldKind kind, std::size_t digit,
                             FieldLook look);

// What a key did in a field: edited it (or did nothing), or asked to submit it or to close the
// dialog it is in.
enum class FieldKeyResult : std::uint8_t { Edited, Submit, Close };

// One key in a field: Cmd or Ctrl with V pastes (each run of line breaks and tabs as one space),
// Left and Right move the cursor by a character, Backspace and Delete remove one, Enter submits,
// Escape closes, and printable text without Ctrl, Alt or Cmd is typed at the cursor.
FieldKeyResult edit_field(TextField& field, const ui::KeyDownEvent& event, ui::App& cx);

// The text on the clipboard, if there is any.
std::optional<std::string> clipboard_text(ui::App& cx);

}  // namespace quillora_desk::app
