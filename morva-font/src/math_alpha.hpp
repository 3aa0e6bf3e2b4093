#pragma once

#include <cstdint>
#include <utility>

#include "morva-types/src/font_id.hpp"

namespace morva_font::math_alpha {

using morva_types::font_id::FontId;

// The font and the plain letter or digit that stand for a code point of the Mathematical
// Alphanumeric Symbols block: U+1D44E (italic small a) gives (Math-Italic, 'a'). Code points
// outside the blocks the KaTeX fonts cover give (FontId::None, 0).
std::pair<FontId, std::uint32_t> font_and_metric_for_mathematical_alphanumeric(
    std::uint32_t codepoint);

}  // namespace morva_font::math_alpha
