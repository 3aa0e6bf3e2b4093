// The settings menu under the toolbar's settings button: the language submenu, the theme switch,
// the about entry and logout. Whether it is open the layer over the page keeps (OverlayState);
// whether its language submenu is, the shared state (SharedState::language_menu_open).
#pragma once

#include <optional>

#include "src/app/menu_keys.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

// The width of the menus that open from the toolbar.
inline constexpr float MENU_WIDTH = 176;

// The panel of a menu, placed by the caller, and one of its rows, filled while the pointer is over
// it or the keyboard's highlight is on it.
ui::Div menu_panel(const theme::Theme& theme);
ui::Div menu_row(const theme::Theme& theme, bool highlighted);
// The panel of a menu that opens from the toolbar, just below it, in the interface's text; the
// caller places it across.
ui::Div toolbar_menu_panel(const theme::Theme& theme);

// `highlighted` is the keyboard's row, if any.
ui::Div render_settings_menu(const ViewContext& view, std::optional<MenuEntry> highlighted);

}  // namespace quillora_desk::app
