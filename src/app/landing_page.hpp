// The landing page's measures that do not depend on the state: the headline's size for a
// window width and the shapes of the grey glow behind the page.
#pragma once

#include <vector>

#include "ui/src/ui.hpp"

namespace quillora_desk::app {

// 0.14 × the window width, kept between 64 and 192.
float landing_headline_size(float window_width);

// The glow over `bounds`: 140 rounded rectangles around the centre, smallest first, each a
// faint grey that builds up where they overlap.
std::vector<ui::Quad> landing_glow(ui::Bounds bounds);

}  // namespace quillora_desk::app
