// Where the preview's blocks go, without fonts or formulas: the gaps between them, their
// estimated heights, and which of the blocks of a long document are built at all.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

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
// A document estimated taller than this (some fifty views) is windowed however few its blocks:
// a chapter of long paragraphs built whole on every frame would cost each keystroke tens of
// milliseconds.
inline constexpr float WINDOWING_HEIGHT = 40000;
inline constexpr float OVERSCAN = 300;
// A block estimated taller than this is long: a document that holds one (or a paragraph whose
// parts are that tall together) is windowed however few its blocks, and a long paragraph, list or
// quote is built only from its lines near the view.
inline constexpr float LONG_BLOCK_HEIGHT = WINDOWING_THRESHOLD * BODY_LINE_HEIGHT;

// The space above block `index` when `previous` was the block rendered before it (none for the
// first block of the document or of a window): the larger of the two margins that meet.
float block_gap(const markdown::Block& block, const markdown::Block* previous);

// The estimated rendered height in px, margins included.
float estimate_height(const markdown::Block& block);

// The estimated heights of the lines of a long paragraph, list (one per item), quote or table
// (its header, then one per row), without its margins; nothing for other blocks, which are built
// whole.
std::optional<std::vector<float>> long_block_lines(const markdown::Block& block);

// The blocks to build: [first, last), with spacers standing in for the rest. A long block at an
// edge of the window may be cut: block `first` is built from its line `first_line` on, and block
// `last - 1` up to (not including) its line `end_line`.
struct WindowRange {
    static constexpr std::size_t ALL_LINES = static_cast<std::size_t>(-1);

    std::size_t first = 0;
    std::size_t last = 0;
    float top_spacer = 0;
    float bottom_spacer = 0;
    std::size_t first_line = 0;
    std::size_t end_line = ALL_LINES;

    // The lines of block `index` to build.
    [[nodiscard]] std::pair<std::size_t, std::size_t> lines_of(std::size_t index) const {
        return {index == first ? first_line : 0, index + 1 == last ? end_line : ALL_LINES};
    }
};
WindowRange window_range(const markdown::Blocks& blocks, std::optional<Windowing> windowing);
// The same for a shared list, whose estimates are kept while the list lives. Given how the list
// came from the one given last (`edit`, which also names the list), the estimates of the blocks
// it took over are carried over without looking at them.
WindowRange window_range(const markdown::SharedBlocks& blocks, std::optional<Windowing> windowing,
                         const std::optional<markdown::BlockEdit>& edit = std::nullopt);

// A block built whole measures `height` (its margins left out), which stands for its estimate
// from then on: the window is chosen by what the blocks built so far measured. `generation` is
// estimates_generation() when the block was built: a height measured for a list that is no
// longer the one estimated is not taken.
std::uint64_t estimates_generation();
void note_built_height(std::uint64_t generation, std::size_t index, const markdown::Block& block,
                       float height);

}  // namespace quillora_desk::preview
