// CommonMark's rule for the underscore: one with a letter or digit on both sides lies inside a
// word (snake_case_name, 2_000_000) and neither opens nor closes emphasis.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillora_desk::markdown {

// Whether the "_" at byte `at` of `text` has a letter or digit right before and right after it.
bool underscore_inside_word(std::string_view text, std::size_t at);

}  // namespace quillora_desk::markdown
