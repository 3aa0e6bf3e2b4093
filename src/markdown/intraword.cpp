/*
 * Decides whether one underscore has a letter or digit, decoded from UTF-8, on both sides.
 */
#include "src/markdown/intraword.hpp"

#include "morva-types/src/utf8.hpp"
#include "src/base/text.hpp"

namespace quillora_desk::markdown {

namespace utf8 = morva_types::utf8;

bool underscore_inside_word(std::string_view text, std::size_t at) {
    // An underscore first or last in the text lacks a neighbour on one side.
    if (at == 0 || at + 1 >= text.size()) return false;
    const std::size_t before = utf8::floor_boundary(text, at - 1);
    return text::is_letter_or_digit(utf8::decode(text, before).cp) &&
           text::is_letter_or_digit(utf8::decode(text, at + 1).cp);
}

}  // namespace quillora_desk::markdown
