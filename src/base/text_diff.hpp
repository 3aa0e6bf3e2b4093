// How far two texts agree from their starts and from their ends: the editor's history and
// layout, the block parser and the status bar's counts use it to redo only what an edit changed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace quillora_desk::text {

// Bytes compared at once before the exact byte is looked for.
inline constexpr std::size_t BLOCK = 256;

inline std::size_t common_prefix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + BLOCK <= n && std::memcmp(a.data() + i, b.data() + i, BLOCK) == 0) i += BLOCK;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// At most `limit` bytes, so that a prefix and a suffix never overlap in either text.
inline std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t limit) {
    const char* ea = a.data() + a.size();
    const char* eb = b.data() + b.size();
    std::size_t i = 0;
    while (i + BLOCK <= limit && std::memcmp(ea - i - BLOCK, eb - i - BLOCK, BLOCK) == 0) {
        i += BLOCK;
    }
    while (i < limit &&
           ea[-1 - static_cast<std::ptrdiff_t>(i)] == eb[-1 - static_cast<std::ptrdiff_t>(i)]) {
        ++i;
    }
    return i;
}

}  // namespace quillora_desk::text
