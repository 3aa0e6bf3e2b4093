// Text helpers of the application that sit on top of the shared UTF-8 codec
// (morva-types/src/utf8.hpp): the Unicode White_Space property, trimming by it, letters and
// digits, and case mapping.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillora_desk::text {

// Unicode White_Space property.
bool is_white_space(char32_t cp);

// The White_Space characters of ASCII, which need no decoding.
inline constexpr bool is_ascii_white_space(unsigned char byte) {
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

// Letters and digits of any script (Unicode general categories L and N).
bool is_letter_or_digit(char32_t cp);

// Trim White_Space characters at the start, the end or both ends. A byte that starts no
// well-formed sequence is no white space.
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
inline std::string_view trim(std::string_view text) {
    return trim_start(trim_end(text));
}

// The bounds of the line that holds byte `offset` (at most the text's size): from just after the
// line feed before it to the next line feed or the end. Both searches run at the speed of
// memchr, also backwards, so that finding the line of a caret far into a line of megabytes
// costs little.
std::size_t line_start(std::string_view text, std::size_t offset);
std::size_t line_end(std::string_view text, std::size_t offset);

// Lower-cases by code point (Unicode simple lower-case mapping); ill-formed bytes become U+FFFD.
std::string to_lower(std::string_view text);

// Upper-cases with the full Unicode mapping, in which one character may become several ("ß"
// becomes "SS"); characters without case, such as Chinese and Japanese, stay as they are.
// Ill-formed bytes become U+FFFD.
std::string to_upper(std::string_view text);

// Where the Unicode line-breaking rules (UAX #14) let a line break: the byte offsets, in order,
// of the characters that a new line may start with (never 0 nor the text's end). A byte that
// starts no well-formed sequence is a character of its own.
std::vector<std::size_t> line_breaks(std::string_view text);

// Where one user-perceived character (a grapheme cluster, UAX #29) ends and the next begins: the
// byte offsets, in order, of the characters that start a cluster (never 0 nor the text's end). A
// letter with its combining marks, a joined emoji or a flag is one cluster.
std::vector<std::size_t> grapheme_breaks(std::string_view text);

}  // namespace quillora_desk::text
