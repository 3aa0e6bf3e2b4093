// The small types of the application state: screen, dialog, form fields and sync indicator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "ui/src/window.hpp"

namespace quillora_desk::app {

enum class Route : std::uint8_t { Landing = 0, Auth = 1, Editor = 2 };

// QUILLORA_ROUTE's exact values "landing" and "auth"; anything else is the editor page.
Route route_from(const std::optional<std::string>& value);

enum class SyncStatus : std::uint8_t { Synced = 0, Syncing = 1, Error = 2, Offline = 3 };

// Selects a TextField; CodeDigit comes with a digit index 0 to 5.
enum class FieldKind : std::uint8_t {
    Search = 0,
    Email = 1,
    CodeDigit = 2,
    Username = 3,
    Passphrase = 4,
    PassphraseConfirm = 5,
};

// How a form field is laid out: 48 wide instead of its parent's width, in "JetBrains Mono"
// instead of the interface font, its content centred instead of starting at the left.
struct FieldLayout {
    bool fixed_width = false;
    bool monospace = false;
    bool centred = false;
};

struct TextField {
    std::string text;
    ui::FocusHandle focus;
    std::size_t cursor = 0;  // byte offset, on a character boundary
};

// The one dialog over the editor page.
struct Overlay {
    struct Search {};
    struct Switcher {};
    struct Share {};
    struct E2ee {};
    // The document to delete, by its position when the dialog opened and its id: the dialog
    // names, and deletes, that document wherever it stands by then. Without an id, the one at
    // the position.
    struct ConfirmDelete {
        std::size_t index = 0;
        std::string id;
    };
    struct Lightbox {
        std::string src;
        std::string alt;
    };
    std::variant<Search, Switcher, Share, E2ee, ConfirmDelete, Lightbox> value;

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
};

}  // namespace quillora_desk::app
