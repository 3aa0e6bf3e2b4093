// The frames the dialogs of the editor page sit in: the dimming backdrop, the palette frame of
// the search palette and the switcher, the dialog frame of the share, encryption and delete
// dialogs, and what those dialogs share.
#pragma once

#include <string>

#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app::frames {

// Covers the window in the dimming colour; callers add the id, the click and the child.
ui::Div backdrop(bool dark);

// The backdrop, then the panel 15 % of the window's height from its top, centred across.
ui::AnyElement palette_frame(ui::Div backdrop, ui::AnyElement panel, ui::Size viewport);
// A 512 wide column; `header` and `list` are its two children.
ui::Div palette_panel(const theme::Theme& theme, bool clip);
ui::Div palette_header(const theme::Theme& theme);
// The scrolling column of rows, with the id that keeps its scroll position, at most
// `max_height` high.
inline constexpr float PALETTE_LIST_MAX_HEIGHT = 400;
inline constexpr float PALETTE_LIST_PADDING = 6;
ui::Div palette_list(std::string id, float max_height);
// How high a palette's list may grow in a window: 400, or less where the panel would otherwise
// reach past the window's bottom.
float palette_list_height(ui::Size viewport);
// A row of a palette list; the selected one is highlighted.
ui::Div palette_row(const theme::Theme& theme, bool selected);
// A document's title, cut to the room left, then its time: the line that opens a palette row.
ui::Div title_and_time(ui::Div line, std::string title, std::string time,
                       const theme::Theme& theme);

// The backdrop, then the panel centred on both axes.
ui::AnyElement dialog_frame(ui::Div backdrop, ui::AnyElement panel);
ui::Div dialog_panel(const theme::Theme& theme, float width, float gap);
ui::AnyElement dialog_title(std::string text);
// The buttons at the end of a dialog, each wrapped by the caller in a clickable element.
ui::Div button_row();
// A clickable wrapper for one button of a button row.
ui::Div dialog_button(std::string id, std::string label, const theme::Theme& theme, bool primary);

}  // namespace quillora_desk::app::frames
