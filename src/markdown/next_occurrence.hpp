// Searching a line for closing delimiters. The inline parsers go left to right, so the last
// answer stands while it lies ahead: a line with many openers and no closer (a log, minified
// JSON) is searched once per kind of closer, not once per opener.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillora_desk::markdown {

class NextOccurrence {
  public:
    // Occurrences that `skip(text, at)` turns down are passed over (an underscore inside a word
    // closes nothing).
    using Skip = bool (*)(std::string_view text, std::size_t at);

    NextOccurrence(std::string_view text, std::string_view needle, Skip skip = nullptr)
        : text_(text), needle_(needle), skip_(skip) {}

    // The first occurrence of the needle at or after `pos` that is not skipped, or npos.
    std::size_t from(std::size_t pos) {
        if (searched_ && pos >= from_ && (found_ == std::string_view::npos || found_ >= pos)) {
            return found_;
        }
        searched_ = true;
        from_ = pos;
        found_ = text_.find(needle_, pos);
        while (skip_ && found_ != std::string_view::npos && skip_(text_, found_)) {
            found_ = text_.find(needle_, found_ + 1);
        }
        return found_;
    }

  private:
    std::string_view text_, needle_;
    Skip skip_;
    bool searched_ = false;
    std::size_t from_ = 0;
    std::size_t found_ = std::string_view::npos;
};

}  // namespace quillora_desk::markdown
