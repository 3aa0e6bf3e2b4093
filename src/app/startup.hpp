// Everything between the program's entry (src/main.cpp) and the first frame.
#pragma once

#include "src/base/clock.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

// The start-up callback: settings, globals, fonts, the window and the root view.
void start_up(ui::App& cx, Instant start);

}  // namespace quillora_desk::app
