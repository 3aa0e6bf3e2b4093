// The fonts the math painter draws the engine's glyphs in: the embedded KaTeX faces by family,
// weight and style, which characters each face has, and the text faces that draw the characters
// a KaTeX face lacks.
#pragma once

#include <string_view>

#include "ui/src/text_system.hpp"

namespace quillora_desk::math {

// The font a glyph item of the engine's font `name` is shaped in.
ui::Font font_for(std::string_view name);

// Whether the face behind `name` has a glyph for `code_point`. The platform fallbacks
// ("CJK-Regular", "CJK-Fallback", "Emoji-Fallback") are drawn by the system font, which may
// substitute, so they always answer yes.
bool face_has_glyph(std::string_view name, char32_t code_point);

// The font a glyph item of the engine's font `name` for `code_point` is drawn in: the mapped
// face when it has the character, else a text face of the same weight and slant that has it
// (Source Serif 4 for the serif faces, the monospace font for the typewriter face), else the
// interface font, behind which the text system keeps the CJK font.
ui::Font glyph_font(std::string_view name, char32_t code_point);

}  // namespace quillora_desk::math
