// Where the preview's blocks go, without fonts or formulas: the gaps between them, their
// estimated heights, and which of the blocks of a long document are built at all.
#pragma once

#include <cstddef>
#include <optional>

#include "src/markdown/blocks.hpp"
#include "src/preview/typography.hpp"

namespace quillora_desk::preview {

// The part of the column the preview shows, in px: how far down the column its top is, and
// its height.
struct Windowing {
    float offset = 0;
    float visible_height = 0;
};

// Documents of more blocks than this render only the blocks near the visible part.
inline constexpr std::size_t WINDOWING_THRESHOLD = 400;
inline constexpr float OVERSCAN = 300;

// The space above block `index` when `previous` was the block rendered before it (none for the
// first block of the document or of a window): the larger of the two margins that meet.
float block_gap(const markdown::Block& block, const markdown::Block* previous);

// The estimated rendered height in px, margins included.
float estimate_height(const markdown::Block& block);

// The blocks to build: [first, last), with spacers standing in for the rest.
struct WindowRange {
    std::size_t first = 0;
    std::size_t last = 0;
    float top_spacer = 0;
    float bottom_spacer = 0;
};
WindowRange window_range(const markdown::Blocks& blocks, std::optional<Windowing> windowing);
// The same for a shared list, whose estimates are kept while the list lives.
WindowRange window_range(const markdown::SharedBlocks& blocks, std::optional<Windowing> windowing);

}  // namespace quillora_desk::preview
