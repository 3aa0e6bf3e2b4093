// Helpers of the editor page that need no window: the status bar's counts.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillora_desk::page {

struct TextCounts {
    std::size_t words = 0;  // maximal runs of characters that are not white space
    std::size_t chars = 0;  // Unicode scalar values, line breaks included
};

TextCounts count_text(std::string_view text);

}  // namespace quillora_desk::page
