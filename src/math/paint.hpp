// The painting of a formula's display list into a window with the KaTeX fonts.
#pragma once

#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "morva-types/src/display_item.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::math {

using morva_types::display_item::DisplayItem;

// What painting a display list draws, in painting order, in window pixels.
struct GlyphOp {
    morva_types::font_id::FontId font;
    char32_t code_point = 0;
    float size = 0;
    ui::Point baseline;
};
struct PaintOp {
    std::variant<ui::Bounds, GlyphOp, ui::Path> value;  // a filled quad, a glyph or a path
    // The colour the formula gave the item ({\color{red}x}, \colorbox and their kin); none for
    // items in the layout's default colour, which take the caller's text colour so that a
    // formula reads on the dark theme too.
    std::optional<ui::Hsla> own_color;
};

// The drawing operations for `items` with em point (0, 0) at `origin`, `em` pixels per em, on
// a screen of `device_scale` device pixels per pixel. Rules and rectangles are snapped to whole
// device pixels, at least one thick, as browsers draw borders, so that they come out crisp
// instead of blended over two pixels; glyphs and paths keep their exact positions. Items
// holding a number that is not finite are left out, and so is whatever lies wholly outside
// `visible` (dashes of a dashed rule are counted, not looped over, so a huge rule costs only
// the dashes that show).
std::vector<PaintOp> plan_paint(std::span<const DisplayItem> items, float em, ui::Point origin,
                                ui::Bounds visible, float device_scale);

// Shapes the glyphs that painting `items` at `em` pixels per em draws, for the paints to come:
// for a formula that is about to be shown.
void prepare_glyphs(std::span<const DisplayItem> items, float em, ui::TextSystem& text_system);

// Paints `items` within the window's viewport, each in its own colour, or in `color` when it
// has the layout's default one.
void paint(std::span<const DisplayItem> items, float em, ui::Point origin, ui::Hsla color,
           ui::Window& window, ui::App& app);

}  // namespace quillora_desk::math
