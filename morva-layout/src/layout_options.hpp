#pragma once

#include <cstdint>
#include <optional>

#include "morva-types/src/color.hpp"
#include "morva-types/src/math_style.hpp"

namespace morva_layout::layout_options {

using morva_types::color::Color;
using morva_types::math_style::MathStyle;

// The family, weight and shape that the text font commands around some text have chosen
// (\textsf, \textbf, \textit ...); each stays unset until a command chooses it.
struct TextFontChoice {
    enum class Family : std::uint8_t { Unset, Roman, SansSerif, Typewriter };
    enum class Weight : std::uint8_t { Unset, Medium, Bold };
    enum class Shape : std::uint8_t { Unset, Upright, Italic };

    Family family = Family::Unset;
    Weight weight = Weight::Unset;
    Shape shape = Shape::Unset;

    friend constexpr bool operator==(const TextFontChoice&, const TextFontChoice&) = default;
};

// What a caller hands to the layout. An inline formula passes MathStyle::Text, a display
// formula MathStyle::Display; the other fields keep their defaults.
struct LayoutOptions {
    // When set, the space next to a relation is at most this many mu.
    std::optional<double> max_rel_spacing_mu;
    // Target height of \middle delimiters, set only while a \left..\right body is laid out
    // for the second time.
    std::optional<double> middle_delim_height;
    Color color;
    // Extra space between the items of a font command's content, in em.
    double item_spacing = 0.0;
    // The \tiny..\Huge factor relative to the normal size.
    double size_multiplier = 1.0;
    MathStyle style = MathStyle::Text;
    // Set by the text font commands for the text inside them; callers leave it unset.
    TextFontChoice text_font;
};

}  // namespace morva_layout::layout_options
