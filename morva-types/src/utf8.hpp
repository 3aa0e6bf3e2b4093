#pragma once

// The project's one UTF-8 codec and its one UTF-16 offset converter. Every library that reads,
// writes or counts UTF-8 uses these, so that a surrogate, an overlong form or a stray byte is
// treated alike everywhere: such bytes never decode, and a value that is not a Unicode scalar
// value is written as U+FFFD.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morva_types::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr std::string_view kReplacementText = "\xEF\xBF\xBD";

inline constexpr bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

inline constexpr bool is_scalar_value(char32_t cp) {
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// Length of the well-formed (shortest-form, scalar-valued) sequence at `pos`, or 0 when the
// bytes there start none; also 0 at or past the end of the text.
std::size_t sequence_length(std::string_view text, std::size_t pos);

// Length of the maximal ill-formed subpart at `pos`, where `sequence_length` gives 0: the
// longest prefix that could still begin a well-formed sequence, at least one byte. Repairing a
// text replaces each such subpart by one U+FFFD.
std::size_t ill_formed_length(std::string_view text, std::size_t pos);

struct Decoded {
    char32_t cp;      // the character; U+FFFD for a byte that starts no well-formed sequence
    std::size_t len;  // bytes consumed, 1 to 4; never past the end of the text
};

// `decode` of a character that does not start with an ASCII byte.
Decoded decode_non_ascii(std::string_view text, std::size_t pos);

// Decodes the character at `pos` (which must be inside `text`). A byte that starts no
// well-formed sequence is a character of its own: U+FFFD, one byte. The lexer asks for every
// character of a formula, most of them ASCII, so that case costs no call.
inline Decoded decode(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) return {byte, 1};
    return decode_non_ascii(text, pos);
}

// Bytes that `append` writes for `cp`.
inline constexpr std::size_t encoded_length(char32_t cp) {
    if (!is_scalar_value(cp)) return kReplacementText.size();
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Appends the UTF-8 form of `cp`; surrogates and values above U+10FFFF become U+FFFD.
void append(std::string& out, char32_t cp);

inline std::string encode(char32_t cp) {
    std::string out;
    append(out, cp);
    return out;
}

bool is_valid(std::string_view text);

// Copies `text`, replacing every maximal ill-formed subpart by U+FFFD.
std::string repaired(std::string_view text);

// The first character of `text`, or none for the empty text.
inline std::optional<char32_t> first_char(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return decode(text, 0).cp;
}

// Number of characters of `text`; a byte that starts no well-formed sequence counts as one.
std::size_t char_count(std::string_view text);

// The largest character boundary at or below `offset` (clamped to the text's length).
std::size_t floor_boundary(std::string_view text, std::size_t offset);

// ---- UTF-16 offsets ----
// The platform's text-input protocol counts UTF-16 code units; texts here are UTF-8. A
// character takes one unit, or two above U+FFFF. The counts below are made on lead bytes (a
// byte that is not a continuation starts one unit, a four-byte lead one more), eight bytes at a
// time, so that they are cheap deep inside a long text; for well-formed text that is exact.

// UTF-16 units of the characters that start in bytes `from` to `to` of `text`.
std::size_t utf16_units_between(std::string_view text, std::size_t from, std::size_t to);

inline std::size_t utf16_length(std::string_view text) {
    return utf16_units_between(text, 0, text.size());
}

// UTF-16 offset of the byte offset `byte` (clamped to the text's length).
inline std::size_t utf8_to_utf16_offset(std::string_view text, std::size_t byte) {
    return utf16_units_between(text, 0, byte < text.size() ? byte : text.size());
}

// The first character boundary with at least `units` UTF-16 units before it; the text's length
// when there is none (beyond the text, or inside the last character's surrogate pair).
std::size_t utf16_to_utf8_offset(std::string_view text, std::size_t units);

}  // namespace morva_types::utf8
