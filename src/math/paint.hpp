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
    ui::Font font;
    char32_t code_point = 0;
    float size = 0;
    ui::Point baseline;
};
struct PaintOp {
    std::variant<ui::Bounds, GlyphOp, ui::Path> value;  // a filled quad, a glyph or a path
    // A rectangle the formula gave a colour of its own (the background of \colorbox and its
    // kin) keeps that colour: painted in the text colour it would hide what it lies under.
    std::optional<ui::Hsla> own_color;
};

// The drawing operations for `items` with em point (0, 0) at `origin`, `em` pixels per em.
// Items holding a number that is not finite are left out, and so is whatever lies wholly
// outside `visible` (dashes of a dashed rule are counted, not looped over, so a huge rule
// costs only the dashes that show).
std::vector<PaintOp> plan_paint(std::span<const DisplayItem> items, float em, ui::Point origin,
                                ui::Bounds visible);

// Paints `items` in one colour (the colours stored in the items are not used, but for the
// rectangles of a colour of their own), within the window's viewport.
void paint(std::span<const DisplayItem> items, float em, ui::Point origin, ui::Hsla color,
           ui::Window& window, ui::App& app);

}  // namespace quillora_desk::math
