/*
 * Converts colours between sRGB and HSLA, with every channel a float in 0..1, and packs or unpacks
 * them as 8-bit hex values. rgb and rgba split the hex into channels and go through
 * Hsla::from_rgba; to_rgba8 goes back through Hsla::to_rgba and rounds each channel to 8 bits.
 */
#include "ui/src/color.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// One sRGB channel from the helpers p and q; t is the hue shifted by a third of a turn, so a
// single wrap brings it back into 0..1.
float hue_to_channel(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.f / 6) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 2.f / 3) return p + (q - p) * (2.f / 3 - t) * 6;
    return p;
}

float channel8(std::uint32_t v) {
    return static_cast<float>(v & 0xff) / 255.f;
}

// Clamped first, so out-of-range floats saturate; 0.5 gives 127.5, which rounds to 128.
std::uint32_t to8(float c) {
    float v = std::round(std::clamp(c, 0.f, 1.f) * 255.f);
    return static_cast<std::uint32_t>(v);
}

}  // namespace

Hsla Hsla::from_rgba(Rgba c) {
    float mx = std::max({c.r, c.g, c.b});
    float mn = std::min({c.r, c.g, c.b});
    float l = (mx + mn) / 2;
    float d = mx - mn;
    float s = 0, h = 0;
    if (d > 0) {
        s = l < 0.5f ? d / (mx + mn) : d / (2 - mx - mn);
        // Pure green (0,1,0): l 0.5, d 1, s 1, h = (0 - 0) / 1 + 2 = 2, then 2 / 6 = 1/3 of a
        // turn.
        if (mx == c.r) {
            h = (c.g - c.b) / d + (c.g < c.b ? 6.f : 0.f);
        } else if (mx == c.g) {
            h = (c.b - c.r) / d + 2;
        } else {
            h = (c.r - c.g) / d + 4;
        }
        h /= 6;
    }
    return {h, s, l, c.a};
}

Rgba Hsla::to_rgba() const {
    float hue = h - std::floor(h);
    float sat = std::clamp(s, 0.f, 1.f);
    float lig = std::clamp(l, 0.f, 1.f);
    if (sat == 0) return {lig, lig, lig, a};
    float q = lig < 0.5f ? lig * (1 + sat) : lig + sat - lig * sat;
    float p = 2 * lig - q;
    return {hue_to_channel(p, q, hue + 1.f / 3), hue_to_channel(p, q, hue),
            hue_to_channel(p, q, hue - 1.f / 3), a};
}

Hsla rgb(std::uint32_t hex) {
    return Hsla::from_rgba({channel8(hex >> 16), channel8(hex >> 8), channel8(hex), 1.f});
}

Hsla rgba(std::uint32_t hex) {
    return Hsla::from_rgba(
        {channel8(hex >> 24), channel8(hex >> 16), channel8(hex >> 8), channel8(hex)});
}

std::uint32_t to_rgba8(Hsla c) {
    Rgba r = c.to_rgba();
    return to8(r.r) << 24 | to8(r.g) << 16 | to8(r.b) << 8 | to8(r.a);
}

}  // namespace ui
