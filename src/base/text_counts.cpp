#include "src/base/text_counts.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <initializer_list>
#include <utility>

#include "morva-types/src/utf8.hpp"
#include "src/base/text.hpp"
#include "src/base/text_diff.hpp"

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

bool is_space_at(std::string_view text, std::size_t pos) {
    return space_at(text, pos).first;
}

// A stretch of text cut at character boundaries, with what its neighbours need to know.
struct Piece {
    TextCounts counts;
    bool empty = true;
    bool starts_in_word = false;  // its first character is no white space
    bool ends_in_word = false;    // its last character is no white space
};

// The edges of text[from, to); the counts too when `counted`.
Piece piece_of(std::string_view text, std::size_t from, std::size_t to, bool counted) {
    Piece piece;
    if (from >= to) return piece;
    piece.empty = false;
    if (counted) piece.counts = count_text(text.substr(from, to - from));
    piece.starts_in_word = !is_space_at(text, from);
    std::size_t last = to - 1;
    while (last > from && is_continuation(static_cast<unsigned char>(text[last]))) --last;
    piece.ends_in_word = !is_space_at(text, last);
    return piece;
}

// Words that the pieces, laid end to end, share across their seams: a word running over a
// seam was counted once in each piece.
std::size_t shared_words(std::initializer_list<const Piece*> pieces) {
    std::size_t shared = 0;
    const Piece* left = nullptr;
    for (const Piece* piece : pieces) {
        if (piece->empty) continue;
        if (left && left->ends_in_word && piece->starts_in_word) ++shared;
        left = piece;
    }
    return shared;
}

}  // namespace

TextCounts TextCounter::count(std::string_view text) {
    if (counted_ && text == text_) return counts_;
    if (!counted_ || !valid_) return count_whole(text);
    const std::size_t head = common_prefix(text_, text);
    return count_change(text, head,
                        common_suffix(text_, text, std::min(text_.size(), text.size()) - head));
}

TextCounts TextCounter::count(std::string_view text, const std::optional<TextChange>& change) {
    if (!change) return count(text);
    if (!counted_ || !valid_ || change->end_before() > text_.size() ||
        text_.size() - change->removed + change->inserted != text.size()) {
        return count_whole(text);
    }
    if (change->changes_nothing()) return counts_;
    return count_change(text, change->offset, text_.size() - change->end_before());
}

TextCounts TextCounter::count_whole(std::string_view text) {
    text_.assign(text);
    counts_ = count_text(text);
    valid_ = utf8::is_valid(text);
    counted_ = true;
    return counts_;
}

TextCounts TextCounter::count_change(std::string_view text, std::size_t head, std::size_t tail) {
    // Both texts as a common head, a middle that differs and a common tail, cut where both
    // have a character boundary, so that head and tail hold whole characters in either.
    const std::string_view old_text = text_;
    const std::size_t n = old_text.size(), m = text.size();
    const auto continues = [](std::string_view t, std::size_t pos) {
        return pos < t.size() && is_continuation(static_cast<unsigned char>(t[pos]));
    };
    while (head > 0 && (continues(old_text, head) || continues(text, head))) --head;
    while (tail > 0 && continues(old_text, n - tail)) --tail;
    const std::string_view inserted = text.substr(head, m - tail - head);
    if (!utf8::is_valid(inserted)) {
        // Counted whole from now on, the way count_text treats broken sequences.
        return count_whole(text);
    }

    const Piece before = piece_of(old_text, 0, head, false);
    const Piece after = piece_of(old_text, n - tail, n, false);
    const Piece removed = piece_of(old_text, head, n - tail, true);
    const Piece added = piece_of(text, head, m - tail, true);
    // The words of head and tail together, from the old total and its seams.
    const std::size_t outer =
        counts_.words - removed.counts.words + shared_words({&before, &removed, &after});
    counts_.words = outer + added.counts.words - shared_words({&before, &added, &after});
    counts_.chars = counts_.chars - removed.counts.chars + added.counts.chars;
    text_.replace(head, n - tail - head, inserted);
    return counts_;
}

}  // namespace quillora_desk::text
