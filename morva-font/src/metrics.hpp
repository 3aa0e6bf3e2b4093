#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "morva-types/src/font_id.hpp"
#include "morva-types/src/math_style.hpp"

namespace morva_font::metrics {

using morva_types::font_id::FontId;

// Metrics of one glyph in em: depth below and height above the baseline, italic correction,
// horizontal accent offset and advance width.
struct CharMetrics {
    double depth = 0.0;
    double height = 0.0;
    double italic = 0.0;
    double skew = 0.0;
    double width = 0.0;
};

// One row of a font's metrics table.
struct CharMetricsEntry {
    double depth;
    double height;
    double italic;
    double skew;
    std::uint32_t codepoint;
    double width;
};

// One table per KaTeX font in FontId order, each sorted by ascending code point without
// duplicates.
extern const std::array<std::span<const CharMetricsEntry>, FontId::KATEX_FONT_COUNT>
    CHAR_METRICS_BY_FONT;

namespace detail {

// The row of each ASCII character in each font's table (-1: none). Nearly every glyph a formula
// lays out is ASCII, and each is measured several times; the index takes those lookups past the
// binary search.
using AsciiRows = std::array<std::array<std::int16_t, 128>, FontId::KATEX_FONT_COUNT>;
AsciiRows make_ascii_rows();

inline const AsciiRows& ascii_rows() {
    static const AsciiRows rows = make_ascii_rows();
    return rows;
}

inline CharMetrics metrics_of(const CharMetricsEntry& entry) {
    return CharMetrics{entry.depth, entry.height, entry.italic, entry.skew, entry.width};
}

// The lookup of code points past ASCII (an index by page over the Basic Multilingual Plane, a
// binary search beyond it), and of fonts without a table.
std::optional<CharMetrics> search_char_metrics(FontId font, std::uint32_t codepoint);
// The same, giving the row of the table.
const CharMetricsEntry* search_char_entry(FontId font, std::uint32_t codepoint);

}  // namespace detail

// The metrics of a code point in a font: an index for ASCII and for the pages of the Basic
// Multilingual Plane, a binary search of the table beyond; none for a code point the font lacks
// and for fonts without a table. Inline: the ASCII lookup is a few instructions, fewer than a
// call returning the metrics through memory.
inline std::optional<CharMetrics> get_char_metrics(FontId font, std::uint32_t codepoint) {
    if (codepoint >= 128 || !font.has_metrics()) {
        return detail::search_char_metrics(font, codepoint);
    }
    const std::int16_t row = detail::ascii_rows()[font.raw()][codepoint];
    if (row < 0) return std::nullopt;
    return detail::metrics_of(CHAR_METRICS_BY_FONT[font.raw()][static_cast<std::size_t>(row)]);
}

// The row of the table that get_char_metrics reads, or null: for a caller that keeps it, to
// measure the glyph again without another lookup.
inline const CharMetricsEntry* find_char_metrics(FontId font, std::uint32_t codepoint) {
    if (codepoint >= 128 || !font.has_metrics()) {
        return detail::search_char_entry(font, codepoint);
    }
    const std::int16_t row = detail::ascii_rows()[font.raw()][codepoint];
    if (row < 0) return nullptr;
    return &CHAR_METRICS_BY_FONT[font.raw()][static_cast<std::size_t>(row)];
}

// TeX's font parameters for one size, in em of that size's font.
struct MathConstants {
    double slant;
    double space;
    double stretch;
    double shrink;
    double xHeight;
    double quad;
    double extraSpace;
    double num1;
    double num2;
    double num3;
    double denom1;
    double denom2;
    double sup1;
    double sup2;
    double sup3;
    double sub1;
    double sub2;
    double supDrop;
    double subDrop;
    double delim1;
    double delim2;
    double axisHeight;
    double defaultRuleThickness;
    double bigOpSpacing1;
    double bigOpSpacing2;
    double bigOpSpacing3;
    double bigOpSpacing4;
    double bigOpSpacing5;
    double sqrtRuleThickness;
    double ptPerEm;
    double doubleRuleSep;
    double arrayRuleWidth;
    double fboxsep;
    double fboxrule;
};

// Rows for text size (0), script size (1) and scriptscript size (2).
inline constexpr std::array<MathConstants, 3> MATH_CONSTANTS_BY_SIZE{{
    {0.25,  0,     0,     0,    0.431, 1.0,   0,    0.677, 0.394, 0.444, 0.686, 0.345,
     0.413, 0.363, 0.289, 0.15, 0.247, 0.386, 0.05, 2.39,  1.01,  0.25,  0.04,  0.111,
     0.166, 0.2,   0.6,   0.1,  0.04,  10.0,  0.2,  0.04,  0.3,   0.04},
    {0.25,  0,     0,     0,     0.431, 1.171, 0,     0.732, 0.384, 0.471, 0.752, 0.344,
     0.503, 0.431, 0.286, 0.143, 0.286, 0.353, 0.071, 1.7,   1.157, 0.25,  0.049, 0.111,
     0.166, 0.2,   0.611, 0.143, 0.04,  10.0,  0.2,   0.04,  0.3,   0.04},
    {0.25,  0,     0,     0,     0.431, 1.472, 0,   0.925, 0.387, 0.504, 1.025, 0.532,
     0.504, 0.404, 0.294, 0.2,   0.4,   0.494, 0.1, 1.98,  1.42,  0.25,  0.049, 0.111,
     0.166, 0.2,   0.611, 0.143, 0.04,  10.0,  0.2, 0.04,  0.3,   0.04},
}};

// The text size's row. Some layout rules take their values at every size: the math axis, the
// x-height and the rule thickness below are those of this row.
inline constexpr const MathConstants& TEXT_SIZE_CONSTANTS = MATH_CONSTANTS_BY_SIZE[0];

// The height of the math axis above the baseline, on which fractions and delimiters are
// centred, in em; the same in every row.
inline constexpr double AXIS_HEIGHT = TEXT_SIZE_CONSTANTS.axisHeight;
static_assert(MATH_CONSTANTS_BY_SIZE[1].axisHeight == AXIS_HEIGHT &&
              MATH_CONSTANTS_BY_SIZE[2].axisHeight == AXIS_HEIGHT);

// The x-height in em; the same in every row.
inline constexpr double X_HEIGHT = TEXT_SIZE_CONSTANTS.xHeight;
static_assert(MATH_CONSTANTS_BY_SIZE[1].xHeight == X_HEIGHT &&
              MATH_CONSTANTS_BY_SIZE[2].xHeight == X_HEIGHT);

// The constants of a style: the row of its size index.
constexpr const MathConstants& math_constants(morva_types::math_style::MathStyle style) {
    return MATH_CONSTANTS_BY_SIZE[morva_types::math_style::size_index(style)];
}

}  // namespace morva_font::metrics
