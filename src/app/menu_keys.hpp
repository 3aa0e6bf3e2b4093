// The keyboard in the menus: the settings menu with its language submenu, the toolbar's menu of
// the formatting buttons the row had no room for, and the landing page's language menu. While
// one is open it holds the keyboard, so that no key reaches the document behind it: Up and Down
// move the highlight between its rows, Enter chooses the highlighted row, Escape closes it
// (root_view.cpp) and the focus goes back where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ui/src/ui.hpp"

namespace quillora_desk::app {

// A row of an open menu.
struct MenuEntry {
    enum class Kind : std::uint8_t { Languages, Language, Theme, About, Logout, ToolbarButton };
    Kind kind = Kind::Languages;
    // The language of a Language row; the toolbar button of a ToolbarButton row (the formatting
    // buttons in their order, then the image button).
    std::size_t index = 0;

    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

struct MenuKeys {
    // Held by the open menu.
    ui::FocusHandle focus;
    // The highlighted row, by its place among the open menu's rows; none until Up or Down.
    std::optional<std::size_t> highlighted;
};

struct ViewContext;

// A menu's panel made to hold the keyboard while it is open.
ui::Div holding_menu_keys(ui::Div panel, const ViewContext& view);

}  // namespace quillora_desk::app
