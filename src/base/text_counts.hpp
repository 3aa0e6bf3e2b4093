// Word and character counts of a text, as the status bar shows them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

  private:
    std::string text_;  // the text counted last
    TextCounts counts_;
    bool counted_ = false;
    bool valid_ = false;  // text_ is well-formed UTF-8: only then can it be counted in pieces
};

}  // namespace quillora_desk::text
