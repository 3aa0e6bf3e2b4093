#pragma once

#include <string>
#include <string_view>

#include "morva-types/src/utf8.hpp"

namespace morva_parser::text_util {

// The characters with the Unicode White_Space property.
inline bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The last character of a non-empty text; a stray byte is a character of its own.
inline morva_types::utf8::Decoded last_char(std::string_view text) {
    namespace utf8 = morva_types::utf8;
    // No sequence ends in an ASCII byte, which most texts end with: it is a character alone.
    const auto last = static_cast<unsigned char>(text.back());
    if (last < 0x80) return {last, 1};
    for (std::size_t len = 2; len <= 4 && len <= text.size(); ++len) {
        const std::size_t pos = text.size() - len;
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) continue;
        const utf8::Decoded d = utf8::decode(text, pos);
        if (d.len == len) return d;
        break;
    }
    return utf8::decode(text, text.size() - 1);
}

// Removes leading and trailing Unicode white space.
inline std::string_view trim_unicode_white_space(std::string_view text) {
    namespace utf8 = morva_types::utf8;
    while (!text.empty()) {
        const utf8::Decoded d = utf8::decode(text, 0);
        if (!is_unicode_white_space(d.cp)) break;
        text.remove_prefix(d.len);
    }
    while (!text.empty()) {
        const utf8::Decoded d = last_char(text);
        if (!is_unicode_white_space(d.cp)) break;
        text.remove_suffix(d.len);
    }
    return text;
}

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD, so that node
// texts handed to the layout are always well formed.
inline std::string valid_utf8(std::string text) {
    namespace utf8 = morva_types::utf8;
    std::size_t i = 0;
    while (i < text.size()) {
        const utf8::Decoded d = utf8::decode(text, i);
        if (d.cp == utf8::kReplacement && d.len == 1) break;
        i += d.len;
    }
    if (i == text.size()) return text;
    std::string out(text, 0, i);
    while (i < text.size()) {
        const utf8::Decoded d = utf8::decode(text, i);
        if (d.cp == utf8::kReplacement && d.len == 1) {
            utf8::append(out, utf8::kReplacement);
        } else {
            out.append(text, i, d.len);
        }
        i += d.len;
    }
    return out;
}

}  // namespace morva_parser::text_util
