// UTF-8 ⇄ UTF-16 offset conversion for the text-input protocol.

#include <cstdint>

#include "ui/src/input_handler.hpp"

namespace ui {

namespace {

// Length in bytes of the UTF-8 sequence starting with `lead`; malformed lead
// bytes count as one byte (one replacement character).
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

struct Char {
    std::size_t bytes;
    std::size_t units;
};

Char char_at(std::string_view text, std::size_t i) {
    std::size_t n = sequence_length(static_cast<unsigned char>(text[i]));
    if (i + n > text.size()) n = 1;
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return {1, 1};
    }
    return {n, n == 4 ? 2u : 1u};
}

}  // namespace

std::size_t utf16_to_utf8_offset(std::string_view text, std::size_t utf16_offset) {
    std::size_t units = 0, i = 0;
    while (i < text.size()) {
        if (units >= utf16_offset) return i;
        Char c = char_at(text, i);
        units += c.units;
        i += c.bytes;
    }
    return text.size();
}

std::size_t utf8_to_utf16_offset(std::string_view text, std::size_t byte_offset) {
    std::size_t units = 0, i = 0;
    while (i < text.size() && i < byte_offset) {
        Char c = char_at(text, i);
        units += c.units;
        i += c.bytes;
    }
    return units;
}

std::size_t utf16_length(std::string_view text) {
    return utf8_to_utf16_offset(text, text.size());
}

}  // namespace ui
