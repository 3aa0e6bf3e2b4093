#pragma once
// A 128-bit digest of a text and its length, by which the text system names long texts in its
// caches: a key that copied megabytes would cost more than shaping the chunk an edit changed.
// Four words at a time in four lanes, so that it keeps up with copying the text.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ui::detail {

struct TextDigest {
    std::uint64_t size = 0, low = 0, high = 0;
};

inline TextDigest digest_of(std::string_view text) {
    static constexpr std::uint64_t PRIMES[] = {0x9E3779B185EBCA87ULL, 0xC2B2AE3D27D4EB4FULL,
                                               0x165667B19E3779F9ULL, 0x27D4EB2F165667C5ULL};
    std::uint64_t lanes[4] = {PRIMES[0], PRIMES[1], PRIMES[2], PRIMES[3]};
    const auto mix = [](std::uint64_t h, std::uint64_t word, std::uint64_t prime) {
        h ^= word * prime;
        h = (h << 31) | (h >> 33);
        return h * PRIMES[0];
    };
    std::size_t i = 0;
    for (; i + 32 <= text.size(); i += 32) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i + 8 * lane, 8);
            lanes[lane] = mix(lanes[lane], word, PRIMES[lane]);
        }
    }
    for (std::size_t lane = 0; i < text.size(); ++i, lane = (lane + 1) & 3) {
        lanes[lane] = mix(lanes[lane], static_cast<unsigned char>(text[i]), PRIMES[lane]);
    }
    const auto finish = [](std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ULL;
        return h ^ (h >> 33);
    };
    return {text.size(), finish(lanes[0] ^ (lanes[1] * PRIMES[2])),
            finish(lanes[2] ^ (lanes[3] * PRIMES[3]))};
}

// The text system's caches are keyed by strings of bytes: the bytes of each value in turn.
inline void append_bytes(std::string& key, const void* p, std::size_t n) {
    key.append(static_cast<const char*>(p), n);
}

}  // namespace ui::detail
