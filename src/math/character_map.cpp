/*
 * Builds the set of code points a font maps to a non-zero glyph, using the font's table directory
 * and the Unicode subtables of its cmap. Reader checks the bounds of every big-endian read and
 * gives zero past the end, so a bad offset reads as zero. parse collects code points and ranges
 * with add, then normalise sorts and merges them so that contains can binary-search.
 */
#include "src/math/character_map.hpp"

#include <algorithm>
#include <cstddef>

namespace quillora_desk::math {

namespace {

// Big-endian reads that fail softly past the end of the data.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    // Checking offset first and then comparing len with size - offset keeps offset + len from
    // overflowing. With size 10, has(8, 2) is true and has(9, 2) is false.
    bool has(std::size_t offset, std::size_t len) const {
        return offset <= data_.size() && len <= data_.size() - offset;
    }
    std::uint16_t u16(std::size_t at) const {
        if (!has(at, 2)) return 0;
        return static_cast<std::uint16_t>((data_[at] << 8) | data_[at + 1]);
    }
    std::uint32_t u32(std::size_t at) const {
        if (!has(at, 4)) return 0;
        return (std::uint32_t{data_[at]} << 24) | (std::uint32_t{data_[at + 1]} << 16) |
               (std::uint32_t{data_[at + 2]} << 8) | std::uint32_t{data_[at + 3]};
    }
    std::span<const std::uint8_t> data() const { return data_; }

  private:
    std::span<const std::uint8_t> data_;
};

std::optional<std::size_t> find_table(const Reader& font, const char (&tag)[5]) {
    const std::uint16_t tables = font.u16(4);
    for (std::size_t i = 0; i < tables; ++i) {
        // Table records follow the 12-byte header at 16 bytes each: the tag at 0 and the table's
        // offset from the font start at 8.
        const std::size_t record = 12 + 16 * i;
        if (!font.has(record, 16)) return std::nullopt;
        if (std::equal(tag, tag + 4, font.data().begin() + static_cast<std::ptrdiff_t>(record)))
            return font.u32(record + 8);
    }
    return std::nullopt;
}

bool is_unicode_encoding(std::uint16_t platform, std::uint16_t encoding) {
    // Platform 0, or platform 3 with encoding 1 or 10, are the Unicode encodings.
    return platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
}

}  // namespace

void CharacterMap::add(std::uint32_t first, std::uint32_t last) {
    ranges_.emplace_back(first, last);
}

void CharacterMap::normalise() {
    std::sort(ranges_.begin(), ranges_.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> merged;
    for (const auto& r : ranges_) {
        // The + 1 also joins adjacent ranges: [5,7] and [8,9] become [5,9].
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    ranges_ = std::move(merged);
}

bool CharacterMap::contains(std::uint32_t code_point) const {
    // Only the range before the first one starting above code_point can hold it. With [5,9] and
    // [20,30], 12 finds [20,30], so [5,9] is checked and 12 is rejected.
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), code_point,
                               [](std::uint32_t cp, const auto& r) { return cp < r.first; });
    return it != ranges_.begin() && code_point <= std::prev(it)->second;
}

std::optional<CharacterMap> CharacterMap::parse(std::span<const std::uint8_t> bytes) {
    const Reader font(bytes);
    const std::optional<std::size_t> cmap = find_table(font, "cmap");
    if (!cmap) return std::nullopt;

    CharacterMap map;
    const std::uint16_t subtables = font.u16(*cmap + 2);
    for (std::size_t i = 0; i < subtables; ++i) {
        // Records of 8 bytes follow the 4-byte cmap header, and every Unicode subtable is added to
        // the union.
        const std::size_t record = *cmap + 4 + 8 * i;
        if (!is_unicode_encoding(font.u16(record), font.u16(record + 2))) continue;
        const std::size_t table = *cmap + font.u32(record + 4);
        const std::uint16_t format = font.u16(table);
        if (format == 4) {
            const std::size_t segments = font.u16(table + 6) / 2;
            const std::size_t ends = table + 14;
            // The end codes come first, then a 2-byte pad, then the start codes, the deltas and
            // the range offsets.
            const std::size_t starts = ends + 2 * segments + 2;
            const std::size_t deltas = starts + 2 * segments;
            const std::size_t range_offsets = deltas + 2 * segments;
            // This covers the header, the pad and all four arrays; a short table is skipped.
            if (!font.has(table, 16 + 8 * segments)) continue;
            for (std::size_t s = 0; s < segments; ++s) {
                const std::uint32_t first = font.u16(starts + 2 * s);
                const std::uint32_t last = font.u16(ends + 2 * s);
                const std::uint16_t delta = font.u16(deltas + 2 * s);
                const std::size_t range_at = range_offsets + 2 * s;
                const std::uint16_t range_offset = font.u16(range_at);
                // c != 0xFFFF ends the final segment, which runs to 0xFFFF.
                for (std::uint32_t c = first; c <= last && c != 0xFFFF; ++c) {
                    std::uint16_t glyph = 0;
                    if (range_offset == 0) {
                        glyph = static_cast<std::uint16_t>(c + delta);
                    } else {
                        // A non-zero range offset counts bytes from its own entry into the glyph
                        // array.
                        const std::size_t at = range_at + range_offset + 2 * (c - first);
                        glyph = font.u16(at);
                        if (glyph != 0) glyph = static_cast<std::uint16_t>(glyph + delta);
                    }
                    if (glyph != 0) map.add(c, c);
                }
            }
        } else if (format == 12) {
            const std::uint32_t groups = font.u32(table + 12);
            // Groups are 12 bytes each after a 16-byte header: the start code, the end code and
            // the start glyph.
            if (!font.has(table + 16, std::size_t{groups} * 12)) continue;
            for (std::size_t g = 0; g < groups; ++g) {
                const std::size_t group = table + 16 + 12 * g;
                std::uint32_t first = font.u32(group);
                const std::uint32_t last = std::min<std::uint32_t>(font.u32(group + 4), 0x10FFFF);
                // Glyph 0 is the missing-glyph box, not a character of the face.
                if (font.u32(group + 8) == 0) ++first;
                // Only the first code point maps to glyph 0, so a one-point group starting at
                // glyph 0 drops out.
                if (first <= last) map.add(first, last);
            }
        }
    }
    map.normalise();
    // A cmap that maps no character counts as unreadable.
    if (map.empty()) return std::nullopt;
    return map;
}

}  // namespace quillora_desk::math
