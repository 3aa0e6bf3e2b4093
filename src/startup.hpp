// The program's entry and everything before the first frame.
#pragma once

#include "src/bench.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk {

// Creates the application over the embedded assets and runs it; returns when the loop ends.
int main();

// The start-up callback: settings, globals, fonts, the window and the root view.
void start_up(ui::App& cx, Instant start);

}  // namespace quillora_desk
