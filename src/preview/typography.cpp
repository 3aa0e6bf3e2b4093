#include "src/preview/typography.hpp"

#include <array>

namespace quillora_desk::preview {

namespace {

constexpr std::array<HeadingType, 4> HEADING_TYPES = {{
    {"Source Serif 4 H1", 24, 26.6664f, {0, 21.3336f}},
    {"Source Serif 4 H2", 19.5f, 25.99935f, {39, 19.5f}},
    {"Source Serif 4 H3", 16.5f, 25.6674f, {31.2f, 11.7f}},
    {BODY_FONT, BODY_SIZE, 22.5f, {31.2f, 9.75f}},
}};

// By block kind, in the order of markdown::Block::Value; headings are looked up by level.
constexpr std::array<Margins, 8> BLOCK_MARGINS = {{
    {},                // heading
    {18.75f, 18.75f},  // paragraph
    {18.75f, 18.75f},  // list
    {24, 24},          // quote
    {0, 23.1429f},     // code
    {15, 15},          // math
    {45, 45},          // rule
    {25.5f, 25.5f},    // table
}};
static_assert(BLOCK_MARGINS.size() == std::variant_size_v<markdown::Block::Value>);

}  // namespace

const HeadingType& heading_type(std::uint8_t level) {
    return HEADING_TYPES[level >= 1 && level <= 3 ? level - 1 : 3];
}

Margins block_margins(const markdown::Block& block) {
    if (const auto* h = block.as<markdown::Block::Heading>()) return heading_type(h->level).margins;
    // A later batch of a long paragraph sits right under the batch before it.
    if (const auto* p = block.as<markdown::Block::Paragraph>(); p && p->continued) {
        return {0, BLOCK_MARGINS[block.kind()].bottom};
    }
    return BLOCK_MARGINS[block.kind()];
}

}  // namespace quillora_desk::preview
