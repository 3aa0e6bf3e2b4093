// Everything between the program's entry (src/main.cpp) and the first frame.
#pragma once

#include "src/base/clock.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

// The smallest window the screens are laid out for: the toolbar keeps its share and settings
// buttons beside the sidebar, and the 512 wide dialogs keep a margin. The window opens at least
// this large, whatever QUILLORA_W and QUILLORA_H ask for, and cannot be made smaller.
inline constexpr ui::Size MIN_WINDOW_SIZE{600, 480};

// The start-up callback: settings, globals, fonts, the window and the root view.
void start_up(ui::App& cx, Instant start);

}  // namespace quillora_desk::app
