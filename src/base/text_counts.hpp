// Word and character counts of a text, as the status bar shows them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "src/base/text_diff.hpp"

namespace quillora_desk::text {

struct TextCounts {
    std::size_t words = 0;  // maximal runs of characters that are not white space
    std::size_t chars = 0;  // Unicode scalar values, line breaks included
};

TextCounts count_text(std::string_view text);

// The status bar's counts of a text that changes a little at a time: the same result as
// count_text, but after the first call only the stretch between the first and the last byte
// that differ from the text counted before is counted again.
class TextCounter {
  public:
    TextCounts count(std::string_view text);
    // The same, told how the text changed since the text counted last: nothing is compared.
    // Without a change, or with one that does not fit the text counted last, as count(text).
    TextCounts count(std::string_view text, const std::optional<TextChange>& change);

  private:
    TextCounts count_whole(std::string_view text);
    // The text counted last and `text` agree on their first `head` and last `tail` bytes.
    TextCounts count_change(std::string_view text, std::size_t head, std::size_t tail);

    std::string text_;  // the text counted last
    TextCounts counts_;
    bool counted_ = false;
    bool valid_ = false;  // text_ is well-formed UTF-8: only then can it be counted in pieces
};

}  // namespace quillora_desk::text
