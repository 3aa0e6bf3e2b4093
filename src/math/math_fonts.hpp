// The fonts the math painter draws the engine's glyphs in: the embedded KaTeX faces by family,
// weight and style, and which characters each face has.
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

}  // namespace quillora_desk::math
