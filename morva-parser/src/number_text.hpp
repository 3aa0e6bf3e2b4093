#pragma once

// Readers of numbers written in token texts. std::from_chars rejects a leading "+" and leaves
// the value unset on overflow, so both are handled here explicitly.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace morva_parser::number_text {

// An unsigned decimal number, with at most one leading "+" and only digits after it (at least
// one); none for any other text and for a value that does not fit in 64 bits.
inline std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// A decimal floating-point number written as digits with an optional fraction (".5", "1.",
// "2.25"), optionally preceded by "-" or "+". Values too large for a double read as infinity
// (the caller decides what to do with it); none for a text that is not such a number.
inline std::optional<double> parse_decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ptr != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value unset: decide between overflow and underflow ourselves.
        bool nonzero_integer_part = false;
        for (char c : text) {
            if (c == '.') break;
            if (c != '0') nonzero_integer_part = true;
        }
        value = nonzero_integer_part ? HUGE_VAL : 0.0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace morva_parser::number_text
