#pragma once
// Colours of the UI layer. Interface colours are held as HSLA (every channel
// 0..1, hue as a fraction of a turn); painting converts them to sRGB.

#include <cstdint>

namespace ui {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Hsla {
    float h = 0, s = 0, l = 0, a = 0;

    // sRGB channels 0..1, hue wrapped into 0..1.
    [[nodiscard]] static Hsla from_rgba(Rgba c);
    [[nodiscard]] Rgba to_rgba() const;
    // The colour with its alpha multiplied by `factor` ("at half its alpha").
    [[nodiscard]] constexpr Hsla opacity(float factor) const { return {h, s, l, a * factor}; }
    // The colour with its alpha replaced.
    [[nodiscard]] constexpr Hsla alpha(float value) const { return {h, s, l, value}; }
    [[nodiscard]] constexpr bool is_transparent() const { return a <= 0.f; }

    friend bool operator==(const Hsla&, const Hsla&) = default;
};

[[nodiscard]] constexpr Hsla hsla(float h, float s, float l, float a) {
    return {h, s, l, a};
}
// 0xRRGGBB, opaque.
[[nodiscard]] Hsla rgb(std::uint32_t hex);
// 0xRRGGBBAA.
[[nodiscard]] Hsla rgba(std::uint32_t hex);
[[nodiscard]] constexpr Hsla black() {
    return {0, 0, 0, 1};
}
[[nodiscard]] constexpr Hsla white() {
    return {0, 0, 1, 1};
}
[[nodiscard]] constexpr Hsla transparent_black() {
    return {0, 0, 0, 0};
}

// 8-bit channels, rounded half away from zero: 0xRRGGBBAA.
[[nodiscard]] std::uint32_t to_rgba8(Hsla c);

}  // namespace ui
