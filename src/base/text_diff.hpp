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

namespace quillora_desk::text {

// One edit of a text, or several in a row merged into one: the bytes [offset, offset + removed)
// of the text before became [offset, offset + inserted) of the text after, and everything
// around them stayed. `breaks` is how many more line feeds the text after holds.
struct TextChange {
    std::size_t offset = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
    std::ptrdiff_t breaks = 0;

    bool changes_nothing() const { return removed == 0 && inserted == 0; }
    // The first byte after the change, in the text after and in the text before.
    std::size_t end_after() const { return offset + inserted; }
    std::size_t end_before() const { return offset + removed; }

    friend bool operator==(const TextChange&, const TextChange&) = default;
};

// `first` then `second`, as one change from the text before `first` to the text after
// `second`; `middle_size` is the size of the text in between.
inline TextChange followed_by(const TextChange& first, const TextChange& second,
                              std::size_t middle_size) {
    const std::size_t head = std::min(first.offset, second.offset);
    const std::size_t tail =
        std::min(middle_size - first.end_after(), middle_size - second.end_before());
    const std::size_t before_size = middle_size - first.inserted + first.removed;
    const std::size_t after_size = middle_size - second.removed + second.inserted;
    return {head, before_size - head - tail, after_size - head - tail,
            first.breaks + second.breaks};
}

// The change from `before` to `after` found by comparing them: their common head and tail
// stay, the rest is the change.
inline TextChange change_between(std::string_view before, std::string_view after) {
    const std::size_t head = common_prefix(before, after);
    const std::size_t tail =
        common_suffix(before, after, std::min(before.size(), after.size()) - head);
    const std::string_view removed = before.substr(head, before.size() - head - tail);
    const std::string_view inserted = after.substr(head, after.size() - head - tail);
    const auto breaks = [](std::string_view s) {
        return static_cast<std::ptrdiff_t>(std::count(s.begin(), s.end(), '\n'));
    };
    return {head, removed.size(), inserted.size(), breaks(inserted) - breaks(removed)};
}

}  // namespace quillora_desk::text
