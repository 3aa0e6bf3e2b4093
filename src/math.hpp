// The preview's bridge to the math engine: a formula's TeX to a laid-out display list, and
// the painting of that list into a window with the KaTeX fonts.
#pragma once

#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "morva-types/src/display_item.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::math {

using morva_types::display_item::DisplayItem;
using morva_types::display_item::DisplayList;

// One formula, in em of its base size; empty when the source does not parse.
struct Formula {
    DisplayList list;
    float width = 0;
    float height = 0;  // above the baseline
    float depth = 0;   // below the baseline

    static Formula empty() { return {}; }
};

// Runs the parser, the layout (display or text style, black, base size) and the conversion
// to a display list. A parse error gives Formula::empty and is not reported.
Formula parse(std::string_view source, bool display);

// The font a glyph item of the engine's font `name` is shaped in.
ui::Font font_for(std::string_view name);

// Whether the face behind `name` has a glyph for `code_point`. The platform fallbacks
// ("CJK-Regular", "CJK-Fallback", "Emoji-Fallback") are drawn by the system font, which may
// substitute, so they always answer yes.
bool face_has_glyph(std::string_view name, char32_t code_point);

// What painting a display list draws, in painting order, in window pixels.
struct GlyphOp {
    ui::Font font;
    char32_t code_point = 0;
    float size = 0;
    ui::Point baseline;
};
struct PaintOp {
    std::variant<ui::Bounds, GlyphOp, ui::Path> value;  // a filled quad, a glyph or a path
};

// The drawing operations for `items` with em point (0, 0) at `origin`, `em` pixels per em.
// Items holding a number that is not finite are left out, and so is whatever lies wholly
// outside `visible` (dashes of a dashed rule are counted, not looped over, so a huge rule
// costs only the dashes that show).
std::vector<PaintOp> plan_paint(std::span<const DisplayItem> items, float em, ui::Point origin,
                                ui::Bounds visible);

// Paints `items` in one colour (the colours stored in the items are not used), within the
// window's viewport.
void paint(std::span<const DisplayItem> items, float em, ui::Point origin, ui::Hsla color,
           ui::Window& window, ui::App& app);

}  // namespace quillora_desk::math
