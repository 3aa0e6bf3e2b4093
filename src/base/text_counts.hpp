// Word and character counts of a text, as the status bar shows them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/base/text_diff.hpp"

namespace quillora_desk::text {

struct TextCounts {
    std::size_t words = 0;  // maximal runs of characters that are not white space
    std::size_t chars = 0;  // Unicode scalar values, line breaks included
};

TextCounts count_text(std::string_view text);

// The status bar's counts of a text that changes a little at a time: the same result as
// count_text, but counted in chunks, so that a change told to it counts again only the chunks it
// touched. It keeps no copy of the text.
class TextCounter {
  public:
    // Counts a text afresh.
    TextCounts count(std::string_view text);
    // The same, told how the text changed since the text counted last. Without a change, or with
    // one that does not fit the text counted last, as count(text).
    TextCounts count(std::string_view text, const std::optional<TextChange>& change);

  private:
    struct Chunk {
        std::size_t size = 0;
        TextCounts counts;
        bool starts_in_word = false;  // its first character is no white space
        bool ends_in_word = false;    // its last character is no white space
    };
    static Chunk chunk_of(std::string_view text, std::size_t from, std::size_t to);
    // Appends the chunks of text[from, to), which starts and ends at character boundaries.
    static void chunk_up(std::string_view text, std::size_t from, std::size_t to,
                         std::vector<Chunk>& out);
    TextCounts total() const;

    std::vector<Chunk> chunks_;  // of the text counted last, in order
    std::size_t size_ = 0;       // its size
    TextCounts counts_;
    bool counted_ = false;
    // The text is well-formed UTF-8: only then is it counted in chunks, as count_text reads
    // broken sequences in their context.
    bool valid_ = false;
};

}  // namespace quillora_desk::text
