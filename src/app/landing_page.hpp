// The landing page: a top bar with the brand, the language menu and the way in, a large two-line
// headline, the tagline and the call to action over a soft grey glow. It keeps no state of its
// own: the language menu it opens is the one the settings menu shows too (SharedState).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "src/app/menu_keys.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

// `highlighted` is the keyboard's row of the language menu, if any.
ui::AnyElement render_landing(const ViewContext& view, std::optional<MenuEntry> highlighted);

// The measures that do not depend on the state: the headline's size for a window width and the
// shapes of the grey glow behind the page.

// 0.14 × the window width, kept between 64 and 192.
float landing_headline_size(float window_width);

// The headline's line height: 0.85 × its size for the Latin capitals of the headline face;
// the Chinese and Japanese headlines fall back to a face whose characters fill the whole em,
// and lines that close would run into each other.
float landing_headline_line_height(float size, std::uint8_t locale);

// The glow over `bounds`: 140 rounded rectangles around the centre, smallest first, each a
// faint grey that builds up where they overlap.
std::vector<ui::Quad> landing_glow(ui::Bounds bounds);

// The glow as it is painted over `background`: the same shapes, largest first, each opaque in
// the colour that the layers covering its ring add up to. A frame buffer of 8 bits a channel
// cannot add up layers this faint (each would change a pixel by less than one step, so the
// glow would vanish on the dark background), so the sum is worked out here.
std::vector<ui::Quad> landing_glow_composited(ui::Bounds bounds, ui::Hsla background);

}  // namespace quillora_desk::app
