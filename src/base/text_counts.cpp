#include "src/base/text_counts.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <utility>

#include "morva-types/src/utf8.hpp"
#include "src/base/replace_entries.hpp"
#include "src/base/text.hpp"

namespace quillora_desk::text {

namespace utf8 = morva_types::utf8;

namespace {

// The lead bytes of the white-space characters beyond ASCII (U+0085, U+00A0, U+1680,
// U+2000..U+205F, U+3000).
bool may_lead_wide_space(unsigned char byte) {
    return byte == 0xC2 || byte == 0xE1 || byte == 0xE2 || byte == 0xE3;
}

// Whether the character at `pos` is white space, and its length in bytes.
std::pair<bool, std::size_t> space_at(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) return {is_ascii_white_space(byte), 1};
    const utf8::Decoded decoded = utf8::decode(text, pos);
    return {is_white_space(decoded.cp), decoded.len};
}

TextCounts count_decoding(std::string_view text) {
    TextCounts counts;
    bool in_word = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto [space, n] = space_at(text, pos);
        pos += n;
        ++counts.chars;
        counts.words += !space && !in_word;
        in_word = !space;
    }
    return counts;
}

}  // namespace

// The status bar counts the whole document on every frame. Without any byte that can begin a
// white-space character beyond ASCII, both counts come from the bytes alone, sixteen at a time
// where the processor allows: characters are the bytes that are no continuation bytes, words
// the places where a byte that is no ASCII white space follows one that is (or starts the text).
TextCounts count_text(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    TextCounts counts;
    bool after_space = true;  // the start of the text counts as white space
    std::size_t pos = 0;
#if defined(__SSE2__)
    const __m128i top_bits = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8(0x09);
    const __m128i four = _mm_set1_epi8(4);
    const __m128i leads[] = {
        _mm_set1_epi8(static_cast<char>(0xC2)), _mm_set1_epi8(static_cast<char>(0xE1)),
        _mm_set1_epi8(static_cast<char>(0xE2)), _mm_set1_epi8(static_cast<char>(0xE3))};
    for (; pos + 16 <= size; pos += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
        __m128i lead = _mm_cmpeq_epi8(v, leads[0]);
        for (std::size_t k = 1; k < std::size(leads); ++k)
            lead = _mm_or_si128(lead, _mm_cmpeq_epi8(v, leads[k]));
        if (_mm_movemask_epi8(lead) != 0) return count_decoding(text);
        const auto cont = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top_bits), continuation)));
        // 0x09..0x0D: the byte minus 9 is at most 4, unsigned.
        const __m128i shifted = _mm_sub_epi8(v, tab);
        const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(shifted, four), shifted);
        const auto spaces = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, space), controls)));
        const unsigned before = ((spaces << 1) | (after_space ? 1u : 0u)) & 0xFFFFu;
        counts.chars += 16 - static_cast<std::size_t>(__builtin_popcount(cont));
        counts.words += static_cast<std::size_t>(__builtin_popcount(~spaces & before & 0xFFFFu));
        after_space = (spaces >> 15) & 1u;
    }
#endif
    for (; pos < size; ++pos) {
        const unsigned char byte = bytes[pos];
        if (may_lead_wide_space(byte)) return count_decoding(text);
        const bool is_space = is_ascii_white_space(byte);
        counts.chars += (byte & 0xC0) != 0x80;
        counts.words += after_space && !is_space;
        after_space = is_space;
    }
    return counts;
}

namespace {

using utf8::is_continuation;

// Chunks of about this many bytes are counted apart; an edit counts again the chunks it touches
// (a keystroke, one), while summing the chunks of a document of some megabytes stays cheaper
// than counting one.
constexpr std::size_t CHUNK_BYTES = 4 * 1024;

bool is_space_at(std::string_view text, std::size_t pos) {
    return space_at(text, pos).first;
}

// Where the next chunk of text[from, to) ends: about CHUNK_BYTES on, at a character boundary.
std::size_t chunk_end(std::string_view text, std::size_t from, std::size_t to) {
    if (to - from <= CHUNK_BYTES * 3 / 2) return to;
    std::size_t end = from + CHUNK_BYTES;
    while (end > from + 1 && is_continuation(static_cast<unsigned char>(text[end]))) --end;
    return end;
}

}  // namespace

TextCounter::Chunk TextCounter::chunk_of(std::string_view text, std::size_t from, std::size_t to) {
    Chunk chunk;
    chunk.size = to - from;
    chunk.counts = count_text(text.substr(from, to - from));
    chunk.starts_in_word = !is_space_at(text, from);
    std::size_t last = to - 1;
    while (last > from && is_continuation(static_cast<unsigned char>(text[last]))) --last;
    chunk.ends_in_word = !is_space_at(text, last);
    return chunk;
}

void TextCounter::chunk_up(std::string_view text, std::size_t from, std::size_t to,
                           std::vector<Chunk>& out) {
    while (from < to) {
        const std::size_t end = chunk_end(text, from, to);
        out.push_back(chunk_of(text, from, end));
        from = end;
    }
}

TextCounts TextCounter::total() const {
    TextCounts sum;
    const Chunk* left = nullptr;
    for (const Chunk& chunk : chunks_) {
        sum.chars += chunk.counts.chars;
        sum.words += chunk.counts.words;
        // A word running over a seam was counted once in each chunk.
        if (left && left->ends_in_word && chunk.starts_in_word) --sum.words;
        left = &chunk;
    }
    return sum;
}

TextCounts TextCounter::count(std::string_view text) {
    size_ = text.size();
    chunks_.clear();
    valid_ = utf8::is_valid(text);
    counted_ = true;
    if (!valid_) {
        counts_ = count_text(text);
        return counts_;
    }
    chunk_up(text, 0, text.size(), chunks_);
    counts_ = total();
    return counts_;
}

TextCounts TextCounter::count(std::string_view text, const std::optional<TextChange>& change) {
    if (!change || !counted_ || !valid_ || change->end_before() > size_ ||
        size_ - change->removed + change->inserted != text.size()) {
        return count(text);
    }
    if (change->changes_nothing()) return counts_;
    // The chunks the change touches, from the one holding its first byte to the one holding its
    // last (or the byte after it): their bytes are counted again, the others keep their counts.
    std::size_t first = 0, start = 0;
    while (first + 1 < chunks_.size() && start + chunks_[first].size <= change->offset) {
        start += chunks_[first++].size;
    }
    std::size_t last = first, end = start;
    while (last < chunks_.size() && (end < change->end_before() || last == first)) {
        end += chunks_[last++].size;
    }
    const std::size_t new_end = end - change->removed + change->inserted;
    const std::string_view region = text.substr(start, new_end - start);
    if (!utf8::is_valid(region)) return count(text);
    std::vector<Chunk> counted;
    chunk_up(text, start, new_end, counted);
    replace_entries(chunks_, first, last, counted.begin(), counted.end());
    size_ = text.size();
    counts_ = total();
    return counts_;
}

}  // namespace quillora_desk::text
