#include "ui/src/detail/paragraph_chunks.hpp"

#include <QChar>
#include <cstdint>
#include <limits>

namespace ui::detail {

namespace {

// Paragraphs up to `whole` bytes are shaped as one chunk. A chunk of a longer paragraph is
// `least` bytes long at least; it ends at the first word whose text hashes to one of eight
// values, at the first word from `soft` bytes on, or, in text without spaces, at a character
// that its neighbourhood selects, and by `most` at the latest. So the chunks depend on the text
// around their ends only, and an edit changes the chunk it falls in (and seldom a neighbour)
// while all the others are found again in the cache.
struct ChunkSizes {
    std::size_t whole, least, soft, most;
};
constexpr ChunkSizes PROSE{4096, 512, 2048, 4096};
// Qt shapes and places a text item by item, and a change of font or colour begins an item: a
// paragraph in many runs (inline code, links or emphasis every few words) costs as much as one
// many times as long, and some of it grows with runs times length. Such a paragraph is cut into
// chunks a quarter as long, from a run every DENSE_RUN_BYTES bytes on.
constexpr ChunkSizes DENSE{1024, 128, 512, 1024};
constexpr std::size_t DENSE_RUN_BYTES = 64;

constexpr std::uint32_t FNV_BASIS = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;

// A character a line may start with after spaces: where no rule of line breaking keeps it with
// what comes before (closing brackets and punctuation, quotation marks and the like).
bool opens_word(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
}

// Whether a chunk may begin at byte p: at the start of a character that is not a combining mark.
bool starts_cluster(std::string_view text, std::size_t p) {
    const auto c = static_cast<unsigned char>(text[p]);
    if (c < 0x80) return true;
    if ((c & 0xC0) == 0x80) return false;
    std::size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || p + n > text.size()) return true;
    char32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[p + k]) & 0x3F);
    return !QChar::isMark(cp) && QChar::category(cp) != QChar::Other_Format;
}

std::uint32_t hash_before(std::string_view text, std::size_t p) {
    std::uint32_t h = FNV_BASIS;
    for (std::size_t i = p >= 8 ? p - 8 : 0; i < p; ++i)
        h = (h ^ static_cast<unsigned char>(text[i])) * FNV_PRIME;
    return h;
}

// The hash of the word that position `p - 1` belongs to, up to and without that byte, as the
// scan of chunk_ends has it when it comes to `p`: the bytes since the last spaces, spaces left
// out.
std::uint32_t word_hash_before(std::string_view text, std::size_t p) {
    std::size_t end = p - 1;
    while (end > 0 && text[end - 1] == ' ') --end;
    std::size_t begin = end;
    while (begin > 0 && text[begin - 1] != ' ') --begin;
    std::uint32_t word = FNV_BASIS;
    for (std::size_t i = begin; i < end; ++i) {
        word = (word ^ static_cast<unsigned char>(text[i])) * FNV_PRIME;
    }
    return word;
}

// The end of the chunk that begins at `start`; the text's end when none comes before it.
ChunkEnd chunk_end(std::string_view text, std::size_t start, const ChunkSizes& sizes) {
    // No chunk ends in its first `least` bytes: the scan begins after them.
    std::size_t p = start + sizes.least;
    if (p >= text.size()) return {text.size(), true};
    std::uint32_t word = word_hash_before(text, p);
    // The place from `soft` bytes on whose neighbourhood hashes lowest, where the chunk ends when
    // no place has selected itself by `most`. Text that repeats a phrase without spaces may
    // have no place that selects itself: its ends then keep to the phrase rather than to a
    // length from the chunk's start, which an edit before them moves, and the chunks after an
    // edit are found again.
    std::uint32_t least_hash = std::numeric_limits<std::uint32_t>::max();
    std::size_t least_at = 0;
    for (; p < text.size(); ++p) {
        const auto before = static_cast<unsigned char>(text[p - 1]);
        const auto here = static_cast<unsigned char>(text[p]);
        if (before != ' ') word = (word ^ before) * FNV_PRIME;
        const bool after_spaces = before == ' ' && here != ' ';
        const std::size_t length = p - start;
        if (starts_cluster(text, p)) {
            if (after_spaces && opens_word(here) && ((word & 7) == 0 || length >= sizes.soft)) {
                return {p, true};
            }
            if (length >= sizes.soft) {
                const std::uint32_t hash = hash_before(text, p);
                if ((hash & 255) == 0) return {p, false};
                if (hash < least_hash) {
                    least_hash = hash;
                    least_at = p;
                }
                if (length >= sizes.most) return {least_at, false};
            }
        }
        if (after_spaces) word = FNV_BASIS;
    }
    return {text.size(), true};
}

}  // namespace

std::vector<ChunkEnd> chunk_ends(std::string_view text, std::size_t runs) {
    const ChunkSizes& sizes = runs * DENSE_RUN_BYTES >= text.size() ? DENSE : PROSE;
    std::vector<ChunkEnd> ends;
    std::size_t start = 0;
    if (text.size() > sizes.whole) {
        while (true) {
            const ChunkEnd end = chunk_end(text, start, sizes);
            if (end.byte >= text.size()) break;
            ends.push_back(end);
            start = end.byte;
        }
    }
    ends.push_back({text.size(), true});
    return ends;
}

}  // namespace ui::detail
