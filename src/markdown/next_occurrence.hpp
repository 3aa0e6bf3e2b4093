// Searching a line for closing delimiters. The inline parsers go left to right, so the last
// answer stands while it lies ahead: a line with many openers and no closer (a log, minified
// JSON) is searched once per kind of closer, not once per opener.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillora_desk::markdown {

class NextOccurrence {
  public:
    NextOccurrence(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}

    // The first occurrence of the needle at or after `pos`, or npos.
    std::size_t from(std::size_t pos) {
        if (searched_ && pos >= from_ && (found_ == std::string_view::npos || found_ >= pos)) {
            return found_;
        }
        searched_ = true;
        from_ = pos;
        found_ = text_.find(needle_, pos);
        return found_;
    }

  private:
    std::string_view text_, needle_;
    bool searched_ = false;
    std::size_t from_ = 0;
    std::size_t found_ = std::string_view::npos;
};

}  // namespace quillora_desk::markdown
