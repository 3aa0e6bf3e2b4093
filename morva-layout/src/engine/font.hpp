#pragma once

// Content set in the font a font command names.

#include <cstdint>
#include <string_view>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

LayoutBox layout_font(std::string_view font_name, const ParseNode& body,
                      const ScopedOptions& options);
// Which symbols a font reaches: a math font command (\mathbf, \mathrm ...) sets letters and
// digits in its font and leaves operators, relations and delimiters in theirs, as TeX does; a
// style (bold or italic in \htmlStyle) sets every symbol in it.
enum class FontReach : std::uint8_t { Alphabet, AllSymbols };

LayoutBox layout_with_font(const ParseNode& node, FontId font, const ScopedOptions& options,
                           FontReach reach = FontReach::Alphabet);
// What layout_font gives for an ordgroup holding `body`, without building the group.
LayoutBox layout_font_list(std::string_view font_name, const NodeList& body,
                           const ScopedOptions& options);

}  // namespace morva_layout::engine
