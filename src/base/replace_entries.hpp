// Replacing a run of entries of a long list by another run, as an edit of a document replaces
// what is kept per block or per line: the cost follows the runs, not the list, whenever they
// are as long as each other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace quillora_desk {

// Puts [begin, end) in the place of entries [first, last) of `list`: as many as both runs have
// are assigned where they stand, and only the difference moves the entries after them, so that
// a keystroke, which makes as many blocks or lines as it replaces, moves none of the tens of
// thousands after it.
template <class T, class Source>
void replace_entries(std::vector<T>& list, std::size_t first, std::size_t last, Source begin,
                     Source end) {
    const auto count = static_cast<std::size_t>(std::distance(begin, end));
    const std::size_t common = std::min(count, last - first);
    const Source common_end = std::next(begin, static_cast<std::ptrdiff_t>(common));
    const auto at = std::copy(begin, common_end, list.begin() + static_cast<std::ptrdiff_t>(first));
    if (count > common) {
        list.insert(at, common_end, end);
    } else {
        list.erase(at, list.begin() + static_cast<std::ptrdiff_t>(last));
    }
}

}  // namespace quillora_desk
