// How the toolbar fits its row: the sidebar toggle, the preview toggle and the share and settings
// buttons keep their place at every width the window can have; the nine formatting buttons and
// the image button after them give way from the end of their group when the row is too short.
#pragma once

#include <cstddef>

namespace quillora_desk::app {

// The sidebar's width, which the toolbar's row does not have while the sidebar is shown.
inline constexpr float SIDEBAR_WIDTH = 256;

// The formatting buttons and the image button: those that give way.
inline constexpr std::size_t TOOLBAR_YIELDING_BUTTONS = 10;

// How many of the yielding buttons, counted from the start of the row, a row `width` wide holds
// beside the ones that always stay.
std::size_t toolbar_buttons_shown(float width);

}  // namespace quillora_desk::app
