// Trimming by the Unicode White_Space property for the Markdown parsers.
#pragma once

#include <string_view>

namespace quillora_desk::markdown {

std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
inline std::string_view trim(std::string_view text) {
    return trim_start(trim_end(text));
}

}  // namespace quillora_desk::markdown
