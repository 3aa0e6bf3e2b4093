// The settings menu under the toolbar's settings button: the language submenu, the theme switch,
// the about entry and logout. Whether it is open the layer over the page keeps (OverlayState);
// whether its language submenu is, the shared state (SharedState::language_menu_open).
#pragma once

#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

ui::AnyElement render_settings_menu(const ViewContext& view);

}  // namespace quillora_desk::app
