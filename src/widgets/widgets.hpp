// Small building blocks shared by the screens: key-cap hints, labels, buttons and icons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::widgets {

inline constexpr std::string_view UI_FONT = ".SystemUIFont";
inline constexpr std::string_view MONO_FONT = "JetBrains Mono";

// A key-cap chip such as "Ctrl K" (key_hints.hpp names the window keys); the font family is
// inherited.
ui::AnyElement kbd(std::string text, const theme::Theme& theme);
ui::AnyElement label(std::string text, const theme::Theme& theme);
// Attaches no handler: callers add the id and the click.
ui::Div button(std::string text, const theme::Theme& theme, bool primary);
// The ring around the control that has the keyboard focus: a shadow without offset or blur.
std::vector<ui::BoxShadow> focus_ring(const theme::Theme& theme);
// The embedded icon "icons/<name>.svg", square, drawn in `color`.
ui::Svg icon(std::string_view name, float size, ui::Hsla color);

}  // namespace quillora_desk::widgets
