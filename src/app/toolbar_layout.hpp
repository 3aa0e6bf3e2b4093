// How the editor page fits its window: the sidebar gives way where the panes would be too narrow
// beside it, and in the toolbar the sidebar toggle, the preview toggle and the share and settings
// buttons keep their place at every width the window can have, while the nine formatting buttons
// and the image button after them give way from the end of their group when the row is too short.
// Those that gave way are reached through an overflow button after the last one shown.
#pragma once

#include <cstddef>

namespace quillora_desk::app {

// The sidebar's width, which the toolbar's row does not have while the sidebar is shown.
inline constexpr float SIDEBAR_WIDTH = 256;
// The narrowest either pane should be: below it, the sidebar gives way to them.
inline constexpr float MIN_PANE_WIDTH = 300;
// The line between the editor and the preview.
inline constexpr float PANE_DIVIDER_WIDTH = 1;

// Whether a window `width` wide leaves each shown pane MIN_PANE_WIDTH beside the sidebar.
bool panes_fit_beside_sidebar(float width, bool preview_shown);

// The formatting buttons and the image button: those that give way.
inline constexpr std::size_t TOOLBAR_YIELDING_BUTTONS = 10;

// How many of the yielding buttons, counted from the start of the row, a row `width` wide holds
// beside the ones that always stay (and the overflow button, when any gives way).
std::size_t toolbar_buttons_shown(float width);

// The yielding buttons a row `width` wide shows, and where its overflow button begins, from the
// row's left edge (when any gave way).
struct ToolbarFit {
    std::size_t shown = TOOLBAR_YIELDING_BUTTONS;
    float overflow_left = 0;
};
ToolbarFit toolbar_fit(float width);

// The square of a tool button.
inline constexpr float TOOL_BUTTON_SIZE = 32;
// Where the menus that open from the toolbar's buttons begin, from the window's top: just below
// the toolbar; and the room they keep from the window's right edge.
inline constexpr float TOOLBAR_MENU_TOP = 44;
inline constexpr float MENU_MARGIN = 8;

}  // namespace quillora_desk::app
