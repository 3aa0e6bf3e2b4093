// Finding and counting a few ASCII bytes in a line, and counting its kinds of bytes, sixteen
// bytes at a time where the processor allows: most of a line is plain text, and the inline
// parsers only stop where markup may begin.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillora_desk::markdown {

#if defined(__SSE2__)
namespace byte_lanes {

// 0xFF in each lane of `chunk` holding one of the `count` bytes of `marks`.
inline __m128i hits(__m128i chunk, const __m128i* marks, std::size_t count) {
    __m128i hit = _mm_cmpeq_epi8(chunk, marks[0]);
    for (std::size_t k = 1; k < count; ++k)
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(chunk, marks[k]));
    return hit;
}

// The sum of the sixteen byte counts of `counts`.
inline std::size_t sum(__m128i counts) {
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
}

}  // namespace byte_lanes
#endif

// The first position at or after `pos` holding one of `bytes`, or the end of the text.
template <std::size_t N>
std::size_t next_of(std::string_view text, std::size_t pos, const char (&bytes)[N]) {
    constexpr std::size_t COUNT = N - 1;  // the literal's terminating zero is no byte to find
#if defined(__SSE2__)
    __m128i marks[COUNT];
    for (std::size_t k = 0; k < COUNT; ++k) marks[k] = _mm_set1_epi8(bytes[k]);
    while (pos + 16 <= text.size()) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
        if (const int mask = _mm_movemask_epi8(byte_lanes::hits(chunk, marks, COUNT))) {
            return pos + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
        pos += 16;
    }
#endif
    for (; pos < text.size(); ++pos) {
        for (std::size_t k = 0; k < COUNT; ++k) {
            if (text[pos] == bytes[k]) return pos;
        }
    }
    return pos;
}

// How many bytes of `text` are one of `bytes` (none of them zero).
template <std::size_t N>
std::size_t count_of(std::string_view text, const char (&bytes)[N]) {
    constexpr std::size_t COUNT = N - 1;
    std::size_t count = 0, pos = 0;
#if defined(__SSE2__)
    __m128i marks[COUNT];
    for (std::size_t k = 0; k < COUNT; ++k) marks[k] = _mm_set1_epi8(bytes[k]);
    // Per lane, a hit is -1: subtracting it counts it, for up to 255 blocks.
    __m128i hits = _mm_setzero_si128();
    std::size_t blocks = 0;
    const auto count_in = [&](const char* at) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        hits = _mm_sub_epi8(hits, byte_lanes::hits(chunk, marks, COUNT));
        if (++blocks < 255) return;
        count += byte_lanes::sum(hits);
        hits = _mm_setzero_si128();
        blocks = 0;
    };
    for (; pos + 16 <= text.size(); pos += 16) count_in(text.data() + pos);
    // The last bytes in a block of zeros, which none of `bytes` is.
    if (pos < text.size()) {
        char last[16] = {};
        std::memcpy(last, text.data() + pos, text.size() - pos);
        count_in(last);
        pos = text.size();
    }
    count += byte_lanes::sum(hits);
#endif
    for (; pos < text.size(); ++pos) {
        for (std::size_t k = 0; k < COUNT; ++k) count += text[pos] == bytes[k];
    }
    return count;
}

// The ASCII bytes and the lead bytes of longer characters in `text` (continuation bytes count
// in neither), sixteen bytes at a time where SSE2 is there: what a line's width is estimated by.
struct ByteKinds {
    std::size_t ascii = 0;
    std::size_t wide = 0;
};

inline void count_byte_kinds(std::string_view text, ByteKinds& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
#if defined(__SSE2__)
    // Per lane, 0xFF is -1: subtracting a compare's result counts it, for up to 255 rounds
    // before a lane could wrap.
    const __m128i below_0x80 = _mm_set1_epi8(-1);  // signed > -1: 0x00–0x7F
    const __m128i from_0xC0 = _mm_set1_epi8(-65);  // signed > -65: 0xC0–0xFF and 0x00–0x7F
    while (i + 16 <= text.size()) {
        __m128i ascii = _mm_setzero_si128(), lead_or_ascii = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 16 <= text.size(); ++round, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            ascii = _mm_sub_epi8(ascii, _mm_cmpgt_epi8(v, below_0x80));
            lead_or_ascii = _mm_sub_epi8(lead_or_ascii, _mm_cmpgt_epi8(v, from_0xC0));
        }
        const std::size_t a = byte_lanes::sum(ascii);
        out.ascii += a;
        out.wide += byte_lanes::sum(lead_or_ascii) - a;
    }
#endif
    for (; i < text.size(); ++i) {
        out.ascii += bytes[i] < 0x80;
        out.wide += bytes[i] >= 0xC0;
    }
}

}  // namespace quillora_desk::markdown
