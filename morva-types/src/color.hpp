#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace morva_types::color {

// Colour of a laid-out box or a display item. Components are nominally 0..1 but are never
// clamped: the gray, rgb and cmyk models may produce values outside that range and they are
// kept as computed. A default-constructed colour is the engine's default, opaque black.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    friend constexpr bool operator==(const Color&, const Color&) = default;

    // Colour text as TeX input writes it: "[model]spec", a hexadecimal colour or a colour
    // name, tried in that order. A model form that does not parse is final. Empty text gives
    // none.
    static std::optional<Color> parse(std::string_view text);

    // The models "HTML", "gray", "rgb", "RGB" and "cmyk" (case-sensitive).
    static std::optional<Color> from_model(std::string_view model, std::string_view spec);

    // "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa", the "#" optional.
    static std::optional<Color> from_hex(std::string_view text);

    // One of CSS's 148 named colours or "transparent", in any letter case.
    static std::optional<Color> from_name(std::string_view text);
};

inline constexpr Color BLACK{0.0f, 0.0f, 0.0f, 1.0f};

// Splits text at every "," and parses each trimmed field as a decimal number. Gives none
// unless there are exactly `count` fields and all of them parse.
std::optional<std::vector<float>> parse_csv_f32(std::string_view text, std::size_t count);

}  // namespace morva_types::color
