#pragma once

// The hash of the tables that look control-sequence names up: commands, macros and symbols.
// Nearly every token that starts with a backslash is looked up in them, so it takes a fixed
// number of steps whatever the name's length, and stays inline in the caller.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace morva_types::name_hash {

namespace detail {

inline std::uint64_t load(const char* at, std::size_t bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, bytes);
    return value;
}

}  // namespace detail

// The two words of a name that its hash mixes: two loads that overlap for a short name cover
// all of it, and for a long one its first and last eight bytes. With the length they are the
// whole of a name of up to 16 bytes, so a table can compare them instead of the name's bytes.
struct NameWords {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
};

inline NameWords name_words(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    if (n >= 8) return {detail::load(p, 8), detail::load(p + n - 8, 8)};
    if (n >= 4) return {detail::load(p, 4), detail::load(p + n - 4, 4)};
    if (n == 0) return {};
    return {static_cast<std::uint64_t>(static_cast<unsigned char>(p[0]) |
                                       static_cast<unsigned char>(p[n / 2]) << 8 |
                                       static_cast<unsigned char>(p[n - 1]) << 16),
            0};
}

// The hash of a name of `size` bytes whose words are `words`.
inline std::uint32_t hash_words(NameWords words, std::size_t size) {
    std::uint64_t h = (words.head ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    h ^= (words.tail + size) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(h >> 32);
}

// A hash of a name in a fixed number of steps, whatever its length: the length and the name's
// two words, which tell command names apart well. Names that share them only probe further.
inline std::uint32_t hash_name(std::string_view name) {
    return hash_words(name_words(name), name.size());
}

}  // namespace morva_types::name_hash
