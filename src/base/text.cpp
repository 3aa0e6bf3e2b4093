/*
 * Classifies code points, trims, case-maps, finds break positions and finds line bounds in UTF-8
 * text given as a string_view. ASCII bytes take a fast path without decoding, and other bytes go
 * through the shared codec's decode. Break finding rebuilds the text as UTF-16 beside a table of
 * byte offsets, so that each position Qt's finder reports becomes a byte offset into the caller's
 * text. The trimming functions return views into the caller's text, so that text must outlive
 * them.
 */
#include "src/base/text.hpp"

#include <string.h>
#include <utf8proc.h>

#include <QString>
#include <QTextBoundaryFinder>

#include "morva-types/src/utf8.hpp"

namespace quillora_desk::text {

namespace utf8 = morva_types::utf8;

// The listed code points plus the range U+2000..U+200A in the default branch make up the
// White_Space set.
bool is_white_space(char32_t cp) {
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

bool is_letter_or_digit(char32_t cp) {
    // ASCII is decided without a table lookup, so the underscore and all punctuation are false.
    if (cp < 0x80) {
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
    }
    // Because categories Nl and No count, Roman numerals and superscript digits count too, not
    // only decimal digits.
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_NL:
        case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return false;
    }
}

std::string_view trim_start(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto byte = static_cast<unsigned char>(text[begin]);
        // ASCII bytes need no decoding, since is_ascii_white_space covers every ASCII White_Space
        // character.
        if (byte < 0x80) {
            if (!is_ascii_white_space(byte)) break;
            ++begin;
            continue;
        }
        const utf8::Decoded decoded = utf8::decode(text, begin);
        if (!is_white_space(decoded.cp)) break;
        begin += decoded.len;
    }
    return text.substr(begin);
}

std::string_view trim_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const auto byte = static_cast<unsigned char>(text[end - 1]);
        if (byte < 0x80) {
            if (!is_ascii_white_space(byte)) break;
            --end;
            continue;
        }
        // The loop steps back to the start of the character that holds the last byte. If the
        // sequence decoded there does not end exactly at `end`, as with a truncated sequence, the
        // tail is not a whole space character and trimming stops.
        const std::size_t start = utf8::floor_boundary(text, end - 1);
        const utf8::Decoded decoded = utf8::decode(text, start);
        if (!is_white_space(decoded.cp) || start + decoded.len != end) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string to_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, pos);
        const char32_t cp = decoded.cp;
        if (cp < 0x80) {
            // ASCII letters shift by 32, so 'A' (0x41) becomes 'a' (0x61).
            out.push_back(static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp));
        } else {
            // Each code point maps to exactly one, but its byte length may change, so the reserve
            // above is only an estimate.
            utf8::append(
                out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp))));
        }
        pos += decoded.len;
    }
    return out;
}

std::string to_upper(std::string_view text) {
    // Qt's upper-casing applies the special cases of the full mapping that utf8proc lacks.
    const QString upper =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper();
    // The result can be longer than the input, because one character may upper-case to several.
    return upper.toStdString();
}

namespace {

// The offsets, in order, of the characters at which `type` of boundary lies, never 0 nor the
// text's end.
std::vector<std::size_t> boundaries(std::string_view text, QTextBoundaryFinder::BoundaryType type) {
    // The text as UTF-16 with the byte offset of each code unit, decoded here so that every
    // offset the finder gives maps back to a character boundary.
    QString units;
    std::vector<std::size_t> offset_of_unit;
    units.reserve(static_cast<qsizetype>(text.size()));
    offset_of_unit.reserve(text.size() + 1);
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, pos);
        // A code point above U+FFFF takes two UTF-16 units, and both map to the same byte offset,
        // so a position between them still lands on a character start.
        if (QChar::requiresSurrogates(decoded.cp)) {
            units.append(QChar(QChar::highSurrogate(decoded.cp)));
            units.append(QChar(QChar::lowSurrogate(decoded.cp)));
            offset_of_unit.push_back(pos);
        } else {
            units.append(QChar(static_cast<char16_t>(decoded.cp)));
        }
        offset_of_unit.push_back(pos);
        pos += decoded.len;
    }
    // The extra entry maps the position one past the last unit to the text's end. For "aé", the
    // units 'a' and 'é' map to 0 and 1, and position 2 maps to 3.
    offset_of_unit.push_back(text.size());
    std::vector<std::size_t> found;
    QTextBoundaryFinder finder(type, units);
    // The condition p > 0 && p < units.size() drops the start and the end, and ends the loop once
    // the finder reaches the end or reports no further boundary.
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < units.size();
         p = finder.toNextBoundary()) {
        found.push_back(offset_of_unit[static_cast<std::size_t>(p)]);
    }
    return found;
}

}  // namespace

std::vector<std::size_t> line_breaks(std::string_view text) {
    return boundaries(text, QTextBoundaryFinder::Line);
}

std::vector<std::size_t> grapheme_breaks(std::string_view text) {
    return boundaries(text, QTextBoundaryFinder::Grapheme);
}

std::size_t line_start(std::string_view text, std::size_t offset) {
    // Offsets past the end are clamped. memrchr searches bytes [0, o) backwards, and with o equal
    // to 0 there is nothing to search. For "ab\ncd" at offset 4, the line feed at 2 gives a start
    // of 3.
    const std::size_t o = std::min(offset, text.size());
    const void* nl = o == 0 ? nullptr : ::memrchr(text.data(), '\n', o);
    return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1 : 0;
}

std::size_t line_end(std::string_view text, std::size_t offset) {
    // The search starts at the offset itself, so an offset that sits on a line feed is its own
    // line end. For "ab\ncd" at offset 1, the result is 2.
    const std::size_t nl = text.find('\n', std::min(offset, text.size()));
    return nl == std::string_view::npos ? text.size() : nl;
}

}  // namespace quillora_desk::text
