// List-item markers at the start of a Markdown line: used by the block parser to start and
// continue lists and by the source editor's colouring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillora_desk::markdown {

struct ListMarker {
    bool ordered = false;      // "N. " rather than "- ", "* " or "+ "
    std::uint64_t number = 1;  // the item number of an ordered marker; 1 otherwise
    std::size_t len = 0;       // bytes of the marker, the space after it included

    friend bool operator==(const ListMarker&, const ListMarker&) = default;
};

// Looks only at the first bytes of `line` and skips no leading white space.
std::optional<ListMarker> list_marker(std::string_view line);

}  // namespace quillora_desk::markdown
