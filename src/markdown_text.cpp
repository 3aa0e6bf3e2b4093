/*
 * Trims leading and trailing white space by the Unicode White_Space property and returns a subview
 * of the same text. ASCII bytes are tested directly; any other byte starts a UTF-8 character that
 * is decoded and tested with the utf8 helpers.
 */
#include "src/markdown_text.hpp"

#include <cstddef>

#include "src/utf8.hpp"

namespace quillora_desk::markdown {

namespace {

// ASCII needs no decoding: these are its White_Space characters.
bool is_ascii_space(unsigned char c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

}  // namespace

std::string_view trim_start(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto byte = static_cast<unsigned char>(text[begin]);
        if (byte < 0x80) {
            if (!is_ascii_space(byte)) break;
            ++begin;
            continue;
        }
        std::size_t n = 0;
        if (!utf8::is_white_space(utf8::decode_at(text, begin, &n))) break;
        begin += n;
    }
    return text.substr(begin);
}

std::string_view trim_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const auto byte = static_cast<unsigned char>(text[end - 1]);
        if (byte < 0x80) {
            if (!is_ascii_space(byte)) break;
            --end;
            continue;
        }
        // Trimming steps back one whole character at a time. The character decoded from the
        // boundary at or before end - 1 must end exactly at end, or trimming stops there.
        const std::size_t start = utf8::floor_boundary(text, end - 1);
        std::size_t n = 0;
        if (!utf8::is_white_space(utf8::decode_at(text, start, &n)) || start + n != end) break;
        end = start;
    }
    return text.substr(0, end);
}

}  // namespace quillora_desk::markdown
