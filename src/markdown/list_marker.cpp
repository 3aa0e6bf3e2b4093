/*
 * Recognises a bullet ("-", "*" or "+" then a space) or a run of digits then ". " at the very
 * start of a line; the digits are summed with an overflow check, so a marker with any number of
 * digits still parses.
 */
#include "src/markdown/list_marker.hpp"

#include <limits>

namespace quillora_desk::markdown {

std::optional<ListMarker> list_marker(std::string_view line) {
    if (line.size() >= 2 && line[1] == ' ' &&
        (line[0] == '-' || line[0] == '*' || line[0] == '+')) {
        return ListMarker{false, 1, 2};
    }
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0 || line.substr(digits, 2) != ". ") return std::nullopt;

    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t number = 0;
    bool fits = true;
    for (std::size_t i = 0; i < digits && fits; ++i) {
        const auto digit = static_cast<std::uint64_t>(line[i] - '0');
        // number * 10 + digit overflows just when number exceeds (max - digit) / 10, so the check
        // comes before the multiply.
        if (number > (max - digit) / 10) {
            fits = false;
        } else {
            number = number * 10 + digit;
        }
    }
    // An item number too large for 64 bits counts from 1, as an unnumbered item would.
    return ListMarker{true, fits ? number : 1, digits + 2};
}

}  // namespace quillora_desk::markdown
