// Environment switches: read once at start-up (except the trace and logo switches).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillora_desk::env {

// A switch's value, present when the variable is set to valid UTF-8 (the empty value included).
using Lookup = std::function<std::optional<std::string>(const char* name)>;

std::optional<std::string> value(const char* name);
inline bool present(const char* name) {
    return value(name).has_value();
}

// The process environment as a Lookup.
Lookup process_lookup();

// Decimal floating-point syntax: optional sign, digits with an optional fraction and exponent,
// or "inf", "infinity", "nan" in any letter case. Anything else, surrounding spaces included,
// gives nothing.
std::optional<double> parse_decimal(std::string_view text);

// A number switch: its parsed value, or `fallback` when absent or malformed.
double number_or(const std::optional<std::string>& value, double fallback);

// Window geometry and button placement chosen by the switches.
struct WindowSwitches {
    bool shots = false;
    float width = 1280.0f;
    float height = 800.0f;
    // Position of the window buttons; absent means the platform's default place.
    std::optional<std::array<float, 2>> buttons = std::array<float, 2>{12.0f, 13.5f};
};

WindowSwitches read_window_switches(const Lookup& lookup);

}  // namespace quillora_desk::env
