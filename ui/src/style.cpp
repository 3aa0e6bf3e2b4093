/*
 * Merges an element's text refinements into the inherited style and resolves the line height to
 * pixels.
 */
#include "ui/src/style.hpp"

namespace ui {

void TextStyle::refine(const TextStyleRefinement& r) {
    if (r.font_family) font_family = *r.font_family;
    if (r.font_size) font_size = *r.font_size;
    if (r.font_weight) font_weight = *r.font_weight;
    if (r.font_style) font_style = *r.font_style;
    if (r.color) color = *r.color;
    if (r.line_height) line_height = *r.line_height;
    if (r.white_space) white_space = *r.white_space;
    if (r.text_align) text_align = *r.text_align;
}

// Px is returned as is, Relative multiplies by the font size (1.5 at 16 px gives 24), and Auto
// falls back to 1.618034 × the font size.
float TextStyle::line_height_px() const {
    switch (line_height.kind) {
        case Length::Kind::Px:
            return line_height.value;
        case Length::Kind::Relative:
            return line_height.value * font_size;
        case Length::Kind::Auto:
            break;
    }
    return font_size * 1.618034f;
}

}  // namespace ui
