// Small building blocks shared by the screens: key-cap hints, labels, buttons and icons, the
// hover callback that records which element the pointer is over, the logo chooser and the
// short date-or-time text of the document list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "src/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk {
class AppState;
}

namespace quillora_desk::widgets {

inline constexpr std::string_view UI_FONT = ".SystemUIFont";

// A key-cap chip such as "⌘K"; the font family is inherited.
ui::AnyElement kbd(std::string text, const Theme& theme);
ui::AnyElement label(std::string text, const Theme& theme);
// Attaches no handler: callers add the id and the click.
ui::Div button(std::string text, const Theme& theme, bool primary);
// The embedded icon "icons/<name>.svg", square, drawn in `color`.
ui::Svg icon(std::string_view name, float size, ui::Hsla color);

}  // namespace quillora_desk::widgets

namespace quillora_desk::app {

using HoverCallback = std::function<void(bool, ui::Window&, ui::App&)>;

// Entering the element names it in AppState::hovered; leaving clears the name only when it is
// still this element's, so leaving one element never undoes the entry into the next.
HoverCallback hover_handler(ui::WeakEntity<AppState> state, std::string name);

// "img/<name>-1x.png" to "-3x" by the display's scale, or "img/<name>.png" while
// QUILLORA_LOGO_RAW is set (read on every call).
std::string logo_for(std::string_view name, float scale);

// "HH:MM" for a time on the current local day, else the English month and day ("Mar 5").
std::string format_time(std::uint64_t milliseconds);

}  // namespace quillora_desk::app
