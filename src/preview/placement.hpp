// Where the preview's blocks go, without fonts or formulas: the gaps between them, their
// estimated heights, and which of the blocks of a long document are built at all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
// batches are that tall together) is windowed however few its blocks, and a long paragraph, list or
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
// The lines of the long blocks at a window's edges, estimated once: those blocks stay there from
// frame to frame and from edit to edit (an edit makes a new block of the edited one only). The
// blocks are held, so that no other block can take their place in memory.
class LongBlockLines {
  public:
    // The lines of a block estimated `height` tall when it is long, or nothing.
    const std::vector<float>* of(const markdown::Block& block, float height);

  private:
    struct Estimated {
        markdown::Block block;
        std::optional<std::vector<float>> lines;
    };
    std::array<std::optional<Estimated>, 2> recent_;
    std::size_t next_ = 0;
};

WindowRange window_range(const markdown::Blocks& blocks, std::optional<Windowing> windowing);

// Block heights summed in runs of RUN blocks, each from its first block on: the window is found
// and the column's height summed run by run, so that choosing the window costs what it holds
// rather than the length of the list, and an edit sums again only the runs it touched.
class HeightRuns {
  public:
    static constexpr std::size_t RUN = 256;

    // Sums again the runs of `heights` from the one holding block `from` on.
    void sum_from(const std::vector<float>& heights, std::size_t from = 0) {
        sum_between(heights, from, heights.size());
    }
    // Sums again the runs that hold blocks [from, to) (the one holding `from` when empty),
    // with the runs of a list that grew or shrank added or dropped at its end.
    void sum_between(const std::vector<float>& heights, std::size_t from, std::size_t to);
    [[nodiscard]] const std::vector<float>& sums() const { return sums_; }

  private:
    std::vector<float> sums_;
};

// What the window of a shared list is chosen by, kept from the list estimated last: its blocks'
// estimated heights, and whether it holds a long one.
class BlockEstimates {
  public:
    // The page hands over the same parsed list frame after frame, and a list never changes once
    // parsed: its estimates are worked out once. Told how the list came from the one estimated
    // last (`edit`, which also names the list), only its new blocks are estimated. Else the list
    // last estimated is held, which keeps its blocks' contents where they are, so that the next
    // list (the parse after an edit) takes the estimates of the blocks it shares with it.
    WindowRange window_range(const markdown::SharedBlocks& blocks,
                             std::optional<Windowing> windowing,
                             const std::optional<markdown::BlockEdit>& edit = std::nullopt);

    // A block built whole measures `height` (its margins left out), which stands for its
    // estimate from then on: the window is chosen by what the blocks built so far measured.
    // `generation` is generation() when the block was built: a height measured for a list that
    // is no longer the one estimated is not taken.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    void note_built_height(std::uint64_t generation, std::size_t index,
                           const markdown::Block& block, float height);

  private:
    void estimate_sharing_held(const markdown::Blocks& blocks);
    // Whether the estimated list of `count` blocks holds a long block, as far as the choice of
    // its window asks.
    [[nodiscard]] bool holds_long(std::size_t count) const;

    markdown::SharedBlocks estimated_;
    std::uint64_t estimated_id_ = 0;
    std::vector<float> heights_;
    HeightRuns runs_;  // of heights_
    std::vector<char> continued_;
    bool has_long_ = false;  // answered for lists that go unwindowed when short enough
    // Grows whenever `heights_` are worked out anew, so that a height measured for one list is
    // not taken for another's.
    std::uint64_t generation_ = 0;
    LongBlockLines long_lines_;
};

}  // namespace quillora_desk::preview
