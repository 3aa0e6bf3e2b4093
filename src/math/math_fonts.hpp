// The fonts the math painter draws the engine's glyphs in: the embedded KaTeX faces by family,
// weight and style, which characters each face has, and the text faces that draw the characters
// a KaTeX face lacks.
#pragma once

#include "morva-types/src/font_id.hpp"
#include "ui/src/text_system.hpp"

namespace quillora_desk::math {

using morva_types::font_id::FontId;

// The font a glyph item of the engine's font `font` is shaped in.
ui::Font font_for(FontId font);

// Whether the face behind `font` has a glyph for `code_point`. The platform fallbacks
// (CJK-Regular, CJK-Fallback, Emoji-Fallback) are drawn by the system font, which may
// substitute, so they always answer yes.
bool face_has_glyph(FontId font, char32_t code_point);

// The font a glyph item of the engine's font `font` for `code_point` is drawn in: the mapped
// face when it has the character, else a text face of the same weight and slant that has it
// (Source Serif 4 for the serif faces, the monospace font for the typewriter face), else the
// interface font, behind which the text system keeps the CJK font.
ui::Font glyph_font(FontId font, char32_t code_point);

// What painting a glyph item of `font` for `code_point` draws in `text_system`: the glyph of
// the KaTeX face read from the embedded font file when the face has the character, else the
// character in glyph_font's font. Found once for each font and character, so that painting a
// formula again looks its glyphs up by number.
ui::FaceGlyph face_glyph(FontId font, char32_t code_point, ui::TextSystem& text_system);

}  // namespace quillora_desk::math
