#pragma once
// Where a long paragraph is cut into chunks, each shaped and cached on its own, so that an edit
// shapes again only the chunk it touched. A chunk's ends depend on the text around them only.

#include <cstddef>
#include <string_view>
#include <vector>

namespace ui::detail {

struct ChunkEnd {
    std::size_t byte = 0;
    bool at_break = true;  // a line may break there
};

// The ends of the chunks of a paragraph in `runs` runs, in order; the last is the paragraph's
// end. A paragraph of a few thousand bytes is one chunk, or of one thousand when it holds a run
// every few words.
[[nodiscard]] std::vector<ChunkEnd> chunk_ends(std::string_view text, std::size_t runs);

}  // namespace ui::detail
