// The preview's type in one table: faces, sizes and line heights, and the space above and below
// each kind of block, in px. The renderer sets its text by it and the height estimates of long
// documents reckon with it, so the two cannot drift apart.
#pragma once

#include <cstdint>
#include <string_view>

#include "src/markdown/blocks.hpp"

namespace quillora_desk::preview {

inline constexpr std::string_view BODY_FONT = "Source Serif 4";
inline constexpr std::string_view CODE_FONT = "JetBrains Mono";
inline constexpr float BODY_SIZE = 15;
inline constexpr float BODY_LINE_HEIGHT = 27;
inline constexpr float COLUMN_WIDTH = 600;
// Formulas are set a little larger than the text around them.
inline constexpr float MATH_SCALE = 1.21f;

struct Margins {
    float top = 0;
    float bottom = 0;
};

struct HeadingType {
    std::string_view family;
    float size = 0;
    float line_height = 0;
    Margins margins;
};

// Levels 1 to 3 have optical sizes of their own; 4 to 6 are set in the body face.
const HeadingType& heading_type(std::uint8_t level);

struct CodeType {
    float size = 12.15f;
    float line_height = 23.1429f;
    float padding = 13.5f;
    // The height a code line is reckoned at: the content of an empty block, and each line of a
    // block's height estimate.
    float reckoned_line_height = 20.8286f;
};
inline constexpr CodeType CODE_TYPE{};

// The margins of a block of any kind; a heading's are those of its level.
Margins block_margins(const markdown::Block& block);

}  // namespace quillora_desk::preview
