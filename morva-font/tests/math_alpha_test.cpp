/*
 * Checks that font_and_metric_for_mathematical_alphanumeric maps code points of the mathematical
 * alphanumeric block to a font and the plain character that stands in for them, and gives
 * FontId::None with 0 for styles with no font and for code points outside the block.
 */
#include "morva-font/src/math_alpha.hpp"

#include <gtest/gtest.h>

namespace {

using morva_font::math_alpha::font_and_metric_for_mathematical_alphanumeric;
using morva_types::font_id::FontId;

TEST(MathAlphanumerics, BlocksMapToAFontAndAPlainCharacter) {
    struct Case {
        std::uint32_t codepoint;
        FontId font;
        std::uint32_t plain;
    };
    // Each case's plain character follows from its offset in its run, e.g. 0x1D433 is 0x33 = 51 =
    // 26 + 25 past bold 'A', so it is bold 'z'.
    const std::vector<Case> cases = {
        {0x1D400, FontId::MainBold, 'A'},
        {0x1D433, FontId::MainBold, 'z'},
        {0x1D44E, FontId::MathItalic, 'a'},
        {0x1D455, FontId::MathItalic, 'h'},
        {0x1D49C, FontId::ScriptRegular, 'A'},
        {0x1D538, FontId::AmsRegular, 'A'},
        {0x1D55C, FontId::AmsRegular, 'k'},
        {0x1D5A0, FontId::SansSerifRegular, 'A'},
        {0x1D63B, FontId::SansSerifItalic, 'z'},
        {0x1D670, FontId::TypewriterRegular, 'A'},
        {0x1D7CE, FontId::MainBold, '0'},
        {0x1D7FF, FontId::TypewriterRegular, '9'},
        {0x1D4B6, FontId::None, 0},  // script small a
        {0x1D7D8, FontId::None, 0},  // double-struck zero
        {0x1D63C, FontId::None, 0},  // sans-serif bold italic
        {'A', FontId::None, 0},
    };
    for (const Case& c : cases) {
        const auto [font, plain] = font_and_metric_for_mathematical_alphanumeric(c.codepoint);
        // Printing the code point in hex names the failing case.
        EXPECT_EQ(font, c.font) << std::hex << c.codepoint;
        EXPECT_EQ(plain, c.plain) << std::hex << c.codepoint;
    }
}

}  // namespace
