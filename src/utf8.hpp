// Small UTF-8 helpers shared by the document store, the switches and the editor model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillora_desk::utf8 {

inline constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed sequence starting at `pos`, or 0 when the bytes there do not
// start one (overlong forms, surrogates and values above U+10FFFF are ill-formed).
std::size_t sequence_length(std::string_view text, std::size_t pos);

bool is_valid(std::string_view text);

// Length of the maximal ill-formed subpart at `pos` (where sequence_length gives 0); it is
// replaced by one U+FFFD.
std::size_t ill_formed_length(std::string_view text, std::size_t pos);

// Copies `text`, replacing every maximal ill-formed subsequence by U+FFFD.
std::string repaired(std::string_view text);

// Appends the UTF-8 form of a scalar value; surrogates and out-of-range values become U+FFFD.
void append_code_point(std::string& out, std::uint32_t cp);

// Decodes the well-formed sequence at `pos` (callers check validity first).
std::uint32_t decode_at(std::string_view text, std::size_t pos, std::size_t* length);

inline bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The largest character boundary at or below `offset` (clamped to the text length).
std::size_t floor_boundary(std::string_view text, std::size_t offset);

// Unicode White_Space property.
bool is_white_space(std::uint32_t cp);

// Trims White_Space characters at both ends.
std::string_view trim(std::string_view text);

// Lower-cases by code point (Unicode simple lower-case mapping).
std::string to_lower(std::string_view text);

// Number of Unicode scalar values of a well-formed text.
std::size_t count_chars(std::string_view text);

}  // namespace quillora_desk::utf8
