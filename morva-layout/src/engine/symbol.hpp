#pragma once

// Symbol nodes to glyph boxes: the character, its font and metrics, and the fallbacks for
// characters that no KaTeX font holds.

#include <cstdint>
#include <optional>
#include <string_view>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/math_class.hpp"

namespace morva_layout::engine {

std::uint32_t resolve_symbol_char(std::string_view text, Mode mode);
FontId select_font(std::string_view text, std::uint32_t codepoint, bool text_mode);
double missing_glyph_width_em(std::uint32_t codepoint);
FallbackGlyphMetrics missing_glyph_metrics_fallback(std::uint32_t codepoint, MathStyle style,
                                                    const FallbackGlyphMap* map);
LayoutBox layout_symbol(std::string_view text, Mode mode, const ScopedOptions& options);
// The white circle, the one symbol fitted into a cell of its own.
inline constexpr std::uint32_t WHITE_CIRCLE = 0x25CB;
// The white circle, fitted into a 0.77778 × 0.675 cell; none for every other symbol.
std::optional<LayoutBox> layout_symbol_from_render_spec(std::string_view text, Mode mode,
                                                        const ScopedOptions& options, FontId font);
// The italic correction of the first glyph of a box, looking into horizontal lists.
std::optional<double> first_glyph_italic(const LayoutBox& box);
// \imageof (`image` set) and \origof: a filled and an open circle joined by a bar.
LayoutBox layout_imageof_origof(bool image, const ScopedOptions& options);

// The class an atom takes from its symbol's group: the class the symbol family states for
// atoms, inline here for the spacing of a line, which asks it of most of its nodes.
inline MathClass atom_family_class(morva_parser::parse_node::AtomFamily family) {
    using morva_parser::parse_node::AtomFamily;
    switch (family) {
        case AtomFamily::Bin:
            return MathClass::Bin;
        case AtomFamily::Close:
            return MathClass::Close;
        case AtomFamily::Inner:
            return MathClass::Inner;
        case AtomFamily::Open:
            return MathClass::Open;
        case AtomFamily::Punct:
            return MathClass::Punct;
        case AtomFamily::Rel:
            return MathClass::Rel;
    }
    return MathClass::Ord;
}

}  // namespace morva_layout::engine
