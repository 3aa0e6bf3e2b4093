/*
 * Checks, repairs, decodes and encodes UTF-8 byte by byte. sequence_length is the one
 * well-formedness test that is_valid, repaired and decode_at build on, and ill_formed_length
 * repeats its lead-byte table to decide how many bytes one U+FFFD replaces. decode_at yields
 * U+FFFD with length 1 on bad bytes, so trim and to_lower can walk any input. Only non-ASCII
 * lower-casing goes to utf8proc.
 */
#include "src/utf8.hpp"

#include <utf8proc.h>

namespace quillora_desk::utf8 {

std::size_t sequence_length(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const std::size_t left = text.size() - pos;
    if (left == 0) return 0;
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    // Only the second byte's range depends on the lead. E0 80 80, an overlong U+0000, fails
    // because 80 is below A0. ED A0 80, the surrogate D800, fails because A0 is above 9F.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        // Continuation bytes, C0, C1 and F5 to FF can never start a well-formed sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is ill-formed.
    if (left < length) return 0;
    if (byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!is_continuation(byte(i))) return 0;
    }
    return length;
}

bool is_valid(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t n = sequence_length(text, pos);
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

// Length of the longest prefix at `pos` that could still begin a well-formed sequence;
// such a truncated prefix is one maximal subpart and becomes a single U+FFFD.
std::size_t ill_formed_length(std::string_view text, std::size_t pos) {
    const unsigned char b0 = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 1;
    }
    // Example: for E2 82 41 the loop takes E2 and 82 and stops at 41, returning 2. The two bytes
    // become one U+FFFD and 'A' is kept. A lone 80 returns 1.
    std::size_t taken = 1;
    for (std::size_t i = 1; i < length && pos + i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[pos + i]);
        const bool ok = i == 1 ? (b >= lo && b <= hi) : is_continuation(b);
        if (!ok) break;
        ++taken;
    }
    return taken;
}

std::string repaired(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t n = sequence_length(text, pos);
        if (n > 0) {
            out.append(text.substr(pos, n));
            pos += n;
        } else {
            // ill_formed_length returns at least 1, so the loop always advances.
            out.append(REPLACEMENT);
            pos += ill_formed_length(text, pos);
        }
    }
    return out;
}

void append_code_point(std::string& out, std::uint32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        out.append(REPLACEMENT);
    } else if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // Example: 0xE9 gives C0|3 = C3, then 80|29 = A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::uint32_t decode_at(std::string_view text, std::size_t pos, std::size_t* length) {
    const std::size_t n = sequence_length(text, pos);
    // A bad byte reports length 1, so callers stepping by *length turn each bad byte into its own
    // U+FFFD. repaired, by contrast, can merge several bad bytes into one.
    if (length) *length = n == 0 ? 1 : n;
    if (n == 0) return 0xFFFD;
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(text[pos + i]));
    };
    switch (n) {
        case 1:
            return b(0);
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
                   (b(3) & 0x3F);
    }
}

std::size_t floor_boundary(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    while (offset > 0 && is_continuation(static_cast<unsigned char>(text[offset]))) --offset;
    return offset;
}

bool is_white_space(std::uint32_t cp) {
    switch (cp) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t n = 0;
        if (!is_white_space(decode_at(text, begin, &n))) break;
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Example: for 'a' E3 80 80, end 4 steps back to start 1. The three bytes decode to U+3000
        // and end exactly at 4, so end becomes 1, leaving "a".
        const std::size_t start = floor_boundary(text, end - 1);
        std::size_t n = 0;
        if (!is_white_space(decode_at(text, start, &n)) || start + n != end) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string to_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t n = 0;
        const std::uint32_t cp = decode_at(text, pos, &n);
        if (cp < 0x80) {
            // ASCII is lowered here without calling utf8proc.
            out.push_back(static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp));
        } else {
            append_code_point(out, static_cast<std::uint32_t>(
                                       utf8proc_tolower(static_cast<utf8proc_int32_t>(cp))));
        }
        pos += n;
    }
    return out;
}

std::size_t count_chars(std::string_view text) {
    std::size_t count = 0;
    // Counts bytes that are not 10xxxxxx; this equals the scalar count only for well-formed text.
    for (char c : text) count += is_continuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return count;
}

}  // namespace quillora_desk::utf8
