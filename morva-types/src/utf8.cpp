#include "morva-types/src/utf8.hpp"

#include <cstring>

namespace morva_types::utf8 {

namespace {

struct LeadRule {
    std::size_t length;  // 0 when the byte leads no sequence
    unsigned char lo;    // allowed range of the second byte
    unsigned char hi;
};

// The second byte's range excludes overlong forms (E0, F0), surrogates (ED) and values above
// U+10FFFF (F4).
constexpr LeadRule lead_rule(unsigned char b0) {
    if (b0 >= 0xC2 && b0 <= 0xDF) return {2, 0x80, 0xBF};
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        return {3, static_cast<unsigned char>(b0 == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(b0 == 0xED ? 0x9F : 0xBF)};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        return {4, static_cast<unsigned char>(b0 == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(b0 == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0};
}

// How many bytes from `pos` fit the sequence that the byte there leads, up to `rule.length`.
std::size_t matching_prefix(std::string_view text, std::size_t pos, const LeadRule& rule) {
    std::size_t taken = 1;
    for (std::size_t i = 1; i < rule.length && pos + i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        const bool ok = i == 1 ? (b >= rule.lo && b <= rule.hi) : is_continuation(b);
        if (!ok) break;
        ++taken;
    }
    return taken;
}

// The number of bytes of a word whose bit 7 is set, when no other bit is: by multiplication,
// which needs no population-count instruction.
std::size_t count_high_bits(std::uint64_t high) {
    return static_cast<std::size_t>(((high >> 7) * 0x0101010101010101u) >> 56);
}

// F0 to F4 lead four-byte sequences; F5 to FF lead none and are one replacement character.
bool is_four_byte_lead(unsigned char byte) {
    return byte >= 0xF0 && byte <= 0xF4;
}

std::size_t units_of_byte(unsigned char byte) {
    return static_cast<std::size_t>(!is_continuation(byte)) +
           static_cast<std::size_t>(is_four_byte_lead(byte));
}

}  // namespace

std::size_t sequence_length(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) return 1;
    const LeadRule rule = lead_rule(b0);
    if (rule.length == 0) return 0;
    return matching_prefix(text, pos, rule) == rule.length ? rule.length : 0;
}

std::size_t ill_formed_length(std::string_view text, std::size_t pos) {
    const LeadRule rule = lead_rule(static_cast<unsigned char>(text[pos]));
    return rule.length == 0 ? 1 : matching_prefix(text, pos, rule);
}

Decoded decode_non_ascii(std::string_view text, std::size_t pos) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    switch (sequence_length(text, pos)) {
        case 1:
            return {s[0], 1};
        case 2:
            return {static_cast<char32_t>(((s[0] & 0x1F) << 6) | (s[1] & 0x3F)), 2};
        case 3:
            return {
                static_cast<char32_t>(((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F)),
                3};
        case 4:
            return {static_cast<char32_t>(((s[0] & 0x07) << 18) | ((s[1] & 0x3F) << 12) |
                                          ((s[2] & 0x3F) << 6) | (s[3] & 0x3F)),
                    4};
        default:
            return {kReplacement, 1};
    }
}

void append(std::string& out, char32_t cp) {
    if (!is_scalar_value(cp)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_valid(std::string_view text) {
    constexpr std::uint64_t HIGH = 0x8080808080808080u;
    for (std::size_t pos = 0; pos < text.size();) {
        // Most text is ASCII, and eight bytes of it are valid at once.
        if (std::uint64_t w = 0; pos + 8 <= text.size()) {
            std::memcpy(&w, text.data() + pos, 8);
            if ((w & HIGH) == 0) {
                pos += 8;
                continue;
            }
        }
        const std::size_t n = sequence_length(text, pos);
        if (n == 0) return false;
        pos += n;
    }
    return true;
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
            out.append(kReplacementText);
            pos += ill_formed_length(text, pos);
        }
    }
    return out;
}

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += decode(text, pos).len) ++count;
    return count;
}

std::size_t floor_boundary(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    while (offset > 0 && is_continuation(static_cast<unsigned char>(text[offset]))) --offset;
    return offset;
}

std::size_t utf16_units_between(std::string_view text, std::size_t from, std::size_t to) {
    constexpr std::uint64_t HIGH = 0x8080808080808080u;
    constexpr std::uint64_t LOW_NIBBLES = 0x0F0F0F0F0F0F0F0Fu;
    // Added to a low nibble, sets bit 7 when the nibble is 5 or more (and never carries out).
    constexpr std::uint64_t FIVE_OR_MORE = 0x7B7B7B7B7B7B7B7Bu;
    if (to > text.size()) to = text.size();
    std::size_t units = 0;
    std::size_t i = from;
    for (; i + 8 <= to; i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, text.data() + i, 8);
        // Per byte, bit 7 of: continuation (10xxxxxx), four-byte lead (F0 to F4: 1111xxxx
        // with a low nibble below 5).
        const std::uint64_t continuation = w & ~(w << 1) & HIGH;
        const std::uint64_t high_nibble_f = w & (w << 1) & (w << 2) & (w << 3) & HIGH;
        const std::uint64_t four_byte = high_nibble_f & ~((w & LOW_NIBBLES) + FIVE_OR_MORE);
        units += 8 - count_high_bits(continuation) + count_high_bits(four_byte);
    }
    for (; i < to; ++i) units += units_of_byte(static_cast<unsigned char>(text[i]));
    return units;
}

std::size_t utf16_to_utf8_offset(std::string_view text, std::size_t target) {
    constexpr std::size_t STRIDE = 64;
    std::size_t pos = 0, units = 0;
    // Whole strides whose characters all start with fewer units before them are skipped.
    while (pos + STRIDE <= text.size()) {
        const std::size_t more = utf16_units_between(text, pos, pos + STRIDE);
        if (units + more >= target) break;
        units += more;
        pos += STRIDE;
    }
    for (; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (is_continuation(byte)) continue;  // counted with its lead byte
        if (units >= target) return pos;
        units += units_of_byte(byte);
    }
    return text.size();
}

}  // namespace morva_types::utf8
