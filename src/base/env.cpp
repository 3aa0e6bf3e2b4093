/*
 * Reads environment variables as UTF-8 text and parses number switches with a strict decimal
 * grammar that is checked before from_chars converts. read_window_switches takes every window
 * switch through one Lookup, so any source of names can drive it. Sizes fall back to their
 * defaults when unusable and are capped at 16384; button placement depends on which of the shots,
 * default and Y switches are set.
 */
#include "src/base/env.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "morva-types/src/utf8.hpp"

namespace quillora_desk::env {

std::optional<std::string> value(const char* name) {
    const char* raw = std::getenv(name);
    if (raw == nullptr) return std::nullopt;
    std::string text(raw);
    // A value that is not valid UTF-8 counts as unset, just like a missing one.
    if (!morva_types::utf8::is_valid(text)) return std::nullopt;
    return text;
}

Lookup process_lookup() {
    return [](const char* name) { return value(name); };
}

static bool equals_ignoring_case(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only ASCII capitals fold, and `word` is compared as given, so it must be written in
        // lowercase.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != word[i]) return false;
    }
    return true;
}

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with an optional fraction (at least one digit in all) and an optional exponent.
static bool is_decimal_body(std::string_view body) {
    std::size_t i = 0, digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) ++i, ++digits;
    }
    // An empty body or a lone "." has no digit and fails here, while "5." and ".5" pass.
    if (digits == 0) return false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < body.size() && is_digit(body[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == body.size();
}

std::optional<double> parse_decimal(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    // Only one sign is taken off, so "-inf" works while "+-1" fails, since the body checks accept
    // no sign.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    double magnitude = 0;
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
        magnitude = HUGE_VAL;
    } else if (equals_ignoring_case(body, "nan")) {
        magnitude = std::nan("");
    } else if (is_decimal_body(body)) {
        // from_chars rounds correctly; an out-of-range exponent saturates like strtod does.
        const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
        if (ec == std::errc::result_out_of_range) {
            magnitude = std::strtod(std::string(body).c_str(), nullptr);
        } else if (ec != std::errc() || ptr != body.data() + body.size()) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // The sign is applied last, so "-0" gives -0.0 and "-inf" gives negative infinity.
    return negative ? -magnitude : magnitude;
}

double number_or(const std::optional<std::string>& value, double fallback) {
    if (!value) return fallback;
    return parse_decimal(*value).value_or(fallback);
}

// Sizes no window can have (not finite, or less than one point: zero, negative and fractions
// such as 0.5 alike) take the default; huge ones are capped so that a typo cannot ask for a
// window of absurd size.
static float window_length(const std::optional<std::string>& value, float fallback) {
    constexpr double SMALLEST = 1.0, LARGEST = 16384.0;
    const double parsed = number_or(value, fallback);
    // E.g. "0.5" or "inf" gives the fallback, while "20000" becomes 16384.
    if (!std::isfinite(parsed) || parsed < SMALLEST) return fallback;
    return static_cast<float>(std::fmin(parsed, LARGEST));
}

WindowSwitches read_window_switches(const Lookup& lookup) {
    WindowSwitches out;
    // Shots mode is on whenever the variable is set, even to an empty value.
    out.shots = lookup("QUILLORA_SHOTS").has_value();
    out.width = window_length(lookup("QUILLORA_W"), 1280.0f);
    out.height = window_length(lookup("QUILLORA_H"), 800.0f);
    if (out.shots) {
        // Shots mode wins over both other button switches and always places the buttons at -200,
        // -200.
        out.buttons = std::array<float, 2>{-200.0f, -200.0f};
    } else if (lookup("QUILLORA_TL_DEFAULT")) {
        out.buttons = std::nullopt;
    } else {
        // A malformed Y falls back to 13.5 through number_or, and "inf" or "nan" parse and are
        // caught by the next check.
        double y = number_or(lookup("QUILLORA_TL_Y"), 13.5);
        if (!std::isfinite(y)) y = 13.5;
        out.buttons = std::array<float, 2>{12.0f, static_cast<float>(y)};
    }
    return out;
}

}  // namespace quillora_desk::env
