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

// A hash of a name in a fixed number of steps, whatever its length: two loads that overlap for
// a short name cover all of it, and for a long one its first and last eight bytes, which with
// the length tell command names apart well. Names that share them only probe further.
inline std::uint32_t hash_name(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (n >= 8) {
        a = detail::load(p, 8);
        b = detail::load(p + n - 8, 8);
    } else if (n >= 4) {
        a = detail::load(p, 4);
        b = detail::load(p + n - 4, 4);
    } else if (n > 0) {
        a = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
            static_cast<unsigned char>(p[n - 1]) << 16;
    }
    std::uint64_t h = (a ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    h ^= (b + n) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(h >> 32);
}

}  // namespace morva_types::name_hash
