// Finding the next of a few ASCII bytes in a line, sixteen bytes at a time where the processor
// allows: most of a line is plain text, and the inline parsers only stop where markup may begin.
#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillora_desk::markdown {

// The first position at or after `pos` holding one of `bytes`, or the end of the text.
template <std::size_t N>
std::size_t next_of(std::string_view text, std::size_t pos, const char (&bytes)[N]) {
    constexpr std::size_t COUNT = N - 1;  // the literal's terminating zero is no byte to find
#if defined(__SSE2__)
    __m128i marks[COUNT];
    for (std::size_t k = 0; k < COUNT; ++k) marks[k] = _mm_set1_epi8(bytes[k]);
    while (pos + 16 <= text.size()) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
        __m128i hit = _mm_cmpeq_epi8(chunk, marks[0]);
        for (std::size_t k = 1; k < COUNT; ++k)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(chunk, marks[k]));
        if (const int mask = _mm_movemask_epi8(hit)) {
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

}  // namespace quillora_desk::markdown
