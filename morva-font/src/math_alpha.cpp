#include "morva-font/src/math_alpha.hpp"

#include <array>

namespace morva_font::math_alpha {

namespace {

enum class Letters : std::uint8_t {
    Both,      // 26 capitals then 26 small letters
    Capitals,  // 26 capitals
    Digits,    // 0 to 9
};

struct Block {
    std::uint32_t first;
    std::uint32_t last;
    FontId::Value font;
    Letters letters;
};

// Blocks whose letters a KaTeX font draws. Unassigned code points inside a block (Unicode
// moved a few letters to the Letterlike Symbols block) map like their neighbours.
constexpr std::array<Block, 15> BLOCKS{{
    {0x1D400, 0x1D433, FontId::MainBold, Letters::Both},
    {0x1D434, 0x1D467, FontId::MathItalic, Letters::Both},
    {0x1D468, 0x1D49B, FontId::MathBoldItalic, Letters::Both},
    {0x1D49C, 0x1D4B5, FontId::ScriptRegular, Letters::Capitals},
    {0x1D504, 0x1D537, FontId::FrakturRegular, Letters::Both},
    {0x1D538, 0x1D551, FontId::AmsRegular, Letters::Capitals},
    {0x1D56C, 0x1D59F, FontId::FrakturBold, Letters::Both},
    {0x1D5A0, 0x1D5D3, FontId::SansSerifRegular, Letters::Both},
    {0x1D5D4, 0x1D607, FontId::SansSerifBold, Letters::Both},
    {0x1D608, 0x1D63B, FontId::SansSerifItalic, Letters::Both},
    {0x1D670, 0x1D6A3, FontId::TypewriterRegular, Letters::Both},
    {0x1D7CE, 0x1D7D7, FontId::MainBold, Letters::Digits},
    {0x1D7E2, 0x1D7EB, FontId::SansSerifRegular, Letters::Digits},
    {0x1D7EC, 0x1D7F5, FontId::SansSerifBold, Letters::Digits},
    {0x1D7F6, 0x1D7FF, FontId::TypewriterRegular, Letters::Digits},
}};

// The one double-struck small letter the AMS font has.
constexpr std::uint32_t DOUBLE_STRUCK_SMALL_K = 0x1D55C;

}  // namespace

std::pair<FontId, std::uint32_t> font_and_metric_for_mathematical_alphanumeric(
    std::uint32_t codepoint) {
    // Almost every character a formula holds lies outside the block.
    if (codepoint < BLOCKS.front().first || codepoint > BLOCKS.back().last)
        return {FontId::None, 0};
    if (codepoint == DOUBLE_STRUCK_SMALL_K) return {FontId::AmsRegular, U'k'};
    for (const Block& block : BLOCKS) {
        if (codepoint < block.first || codepoint > block.last) continue;
        const std::uint32_t offset = codepoint - block.first;
        switch (block.letters) {
            case Letters::Digits:
                return {block.font, U'0' + offset};
            case Letters::Capitals:
                return {block.font, U'A' + offset};
            case Letters::Both:
                return {block.font, offset < 26 ? U'A' + offset : U'a' + (offset - 26)};
        }
    }
    return {FontId::None, 0};
}

}  // namespace morva_font::math_alpha
