// The display helpers of the screens: the hover callback that records which element the
// pointer is over, the logo chooser, the short date-or-time text of the document list, and where
// the window's own buttons are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "src/base/platform.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

class AppState;

using HoverCallback = std::function<void(bool, ui::Window&, ui::App&)>;

// Entering the element names it in SharedState::hovered; leaving clears the name only when it is
// still this element's, so leaving one element never undoes the entry into the next.
HoverCallback hover_handler(ui::WeakEntity<AppState> state, std::string name);

// "img/<name>-1x.png" to "-3x" by the display's scale, or "img/<name>.png" while
// QUILLORA_LOGO_RAW is set (read on every call).
std::string logo_for(std::string_view name, float scale);

// "HH:MM" for a time on the current local day, else the English month and day ("Mar 5").
std::string format_time(std::uint64_t milliseconds);

// Whether the window's buttons are drawn inside the window, over its content, where a screen
// has to leave them room. Only the Mac does so, under a transparent title bar and with the
// buttons placed within the window (screenshot mode moves them out of it); on Linux the window
// manager draws them in its decorations, outside the window, and the options are only recorded.
bool window_buttons_inside(const ui::TitlebarOptions& titlebar,
                           Platform platform = host_platform());

}  // namespace quillora_desk::app
