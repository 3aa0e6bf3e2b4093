/*
 * Builds the two colour palettes: UI surfaces are given in OKLCH, editor and code colours as hex.
 * Both routes pass through 8-bit sRGB and hsla_from_rgba8, so every slot is an HSLA colour derived
 * from 8-bit RGBA values. Each palette is built on its first request and copied out on every
 * request.
 */
#include "src/theme/theme.hpp"

#include <algorithm>
#include <cmath>

namespace quillora_desk::theme {

// Takes a linear-light value to an 8-bit sRGB level, returned as a whole float in [0, 255];
// out-of-gamut values are clamped first.
static float to_srgb_channel(float linear) {
    if (std::isnan(linear)) return 0.0f;  // as a saturating cast would give
    const float c = std::clamp(linear, 0.0f, 1.0f);
    // The standard sRGB transfer curve is linear below 0.0031308 and a 1/2.4 power above it; for
    // example, linear 0.5 encodes to about 0.735, which rounds to 188.
    const float encoded = c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 0.41666666f) - 0.055f;
    // The final clamp keeps the caller's cast to uint8 in range.
    return std::clamp(std::round(encoded * 255.0f), 0.0f, 255.0f);
}

// Standard RGB-to-HSL, with all four components scaled to [0, 1]; hue is a fraction of a turn, not
// degrees.
Hsla hsla_from_rgba8(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8, std::uint8_t a8) {
    const float r = r8 / 255.0f, g = g8 / 255.0f, b = b8 / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float lightness = (max + min) / 2.0f;
    const float d = max - min;
    float saturation = 0.0f;
    // Black and white keep saturation 0, which also avoids dividing by zero at either end.
    if (lightness != 0.0f && lightness != 1.0f) {
        saturation = lightness < 0.5f ? d / (2.0f * lightness) : d / (2.0f - 2.0f * lightness);
    }
    float hue = 0.0f;
    // Greys, where d = 0, keep hue 0.
    if (d != 0.0f) {
        if (r == max) {
            // With red as the maximum, (g − b)/d can be negative and fmod keeps the sign, so it is
            // wrapped by 6; for 0xff6467 the ratio is about −0.019, which gives a hue of about
            // 0.997.
            float h = std::fmod((g - b) / d, 6.0f);
            if (h < 0.0f) h += 6.0f;
            hue = h / 6.0f;
        } else if (g == max) {
            // Green or blue as the maximum offset the hue by two or four sixths of a turn.
            hue = ((b - r) / d + 2.0f) / 6.0f;
        } else {
            hue = ((r - g) / d + 4.0f) / 6.0f;
        }
    }
    return Hsla{hue, saturation, lightness, a8 / 255.0f};
}

// Turns OKLCH, with hue in degrees, into OKLab, maps it linearly to LMS, cubes that, and maps the
// result to linear sRGB with the standard OKLab matrices before encoding each channel to 8 bits.
Hsla oklch(float lightness, float chroma, float hue_degrees, float alpha) {
    // Converts degrees to radians (π/180).
    const float hue = hue_degrees * 0.017453292f;
    const float a = chroma * std::cos(hue);
    const float b = chroma * std::sin(hue);
    const float l_ = lightness + 0.3963377774f * a + 0.2158037573f * b;
    const float m_ = lightness - 0.1055613458f * a - 0.0638541728f * b;
    const float s_ = lightness - 0.0894841775f * a - 1.2914855480f * b;
    // With chroma 0, l_, m_ and s_ all equal the lightness, so each row below comes to roughly
    // lightness cubed and the result is grey.
    const float l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    const float red = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s;
    const float green = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s;
    const float blue = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s;
    // std::min returns its first argument when the comparison with NaN is false, so a NaN alpha
    // stays NaN here and is caught by the next line; an alpha above 1 becomes 255.
    float alpha8 = std::round(std::min(alpha, 1.0f) * 255.0f);
    if (!(alpha8 > 0.0f)) alpha8 = 0.0f;  // negative and NaN alphas are transparent
    // The channels are already whole numbers in [0, 255], so these casts drop nothing.
    return hsla_from_rgba8(static_cast<std::uint8_t>(to_srgb_channel(red)),
                           static_cast<std::uint8_t>(to_srgb_channel(green)),
                           static_cast<std::uint8_t>(to_srgb_channel(blue)),
                           static_cast<std::uint8_t>(alpha8));
}

// Reads 0xRRGGBB: each cast keeps only the low byte of its shift, bits above 24 are ignored, and
// alpha is always opaque.
Hsla rgb(std::uint32_t hex) {
    return hsla_from_rgba8(static_cast<std::uint8_t>(hex >> 16),
                           static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex),
                           255);
}

namespace {

Theme make_dark() {
    Theme t;
    t.background = oklch(0.145f, 0.0f, 0.0f, 1.0f);
    t.foreground = oklch(0.985f, 0.0f, 0.0f, 1.0f);
    t.panel_bg = oklch(0.205f, 0.0f, 0.0f, 1.0f);
    t.panel_text = oklch(0.985f, 0.0f, 0.0f, 1.0f);
    t.popup_bg = oklch(0.205f, 0.0f, 0.0f, 1.0f);
    t.popup_text = oklch(0.985f, 0.0f, 0.0f, 1.0f);
    t.primary = oklch(0.922f, 0.0f, 0.0f, 1.0f);
    t.primary_text = oklch(0.205f, 0.0f, 0.0f, 1.0f);
    t.secondary_bg = oklch(0.269f, 0.0f, 0.0f, 1.0f);
    t.secondary_text = oklch(0.985f, 0.0f, 0.0f, 1.0f);
    t.muted_bg = oklch(0.269f, 0.0f, 0.0f, 1.0f);
    t.muted_foreground = oklch(0.708f, 0.0f, 0.0f, 1.0f);
    t.hover_bg = oklch(0.269f, 0.0f, 0.0f, 1.0f);
    t.hover_text = oklch(0.985f, 0.0f, 0.0f, 1.0f);
    t.error = oklch(0.704f, 0.191f, 22.216f, 1.0f);
    // Borders are translucent white; 0.1 alpha is stored as 26/255.
    t.border = oklch(1.0f, 0.0f, 0.0f, 0.1f);
    t.input_border = oklch(1.0f, 0.0f, 0.0f, 0.15f);
    t.focus_ring = oklch(0.556f, 0.0f, 0.0f, 1.0f);
    t.sidebar_bg = oklch(0.205f, 0.0f, 0.0f, 1.0f);
    t.sidebar_text = oklch(0.985f, 0.0f, 0.0f, 1.0f);
    t.sidebar_hover_bg = oklch(0.269f, 0.0f, 0.0f, 1.0f);
    t.sidebar_hover_text = oklch(0.985f, 0.0f, 0.0f, 1.0f);
    t.sidebar_border = oklch(1.0f, 0.0f, 0.0f, 0.1f);
    // From here on, colours are given directly in hex, with no OKLCH step.
    t.editor_bg = rgb(0x1a1a1a);
    t.editor_text = rgb(0xd4d4d4);
    t.caret = rgb(0xe0e0e0);
    t.current_line_bg = rgb(0x262626);
    t.selection = rgb(0x333333);
    t.gutter_text = rgb(0x555555);
    t.editor_heading = rgb(0xe0e0e0);
    t.editor_italic = rgb(0xc0caf5);
    t.editor_bold = rgb(0xe0e0e0);
    t.editor_keyword = rgb(0xbb9af7);
    t.editor_accent = rgb(0xff9e64);
    t.editor_link_url = rgb(0x73daca);
    t.editor_link_text = rgb(0x7dcfff);
    t.editor_string = rgb(0x9ece6a);
    t.editor_number = rgb(0xff9e64);
    t.editor_comment = rgb(0x565f89);
    t.editor_fence = rgb(0xe0af68);
    t.editor_code = rgb(0x9ece6a);
    t.editor_mark = rgb(0x565f89);
    t.editor_marker = rgb(0xf7768e);
    t.editor_quote = rgb(0x9aa5ce);
    t.editor_rule = rgb(0x3b3d57);
    t.code_block_bg = rgb(0x262626);
    t.code_block_border = rgb(0x333333);
    t.code_span_bg = rgb(0x2a2a2a);
    t.code_text = rgb(0xd4d4d4);
    t.code_comment = rgb(0x808080);
    t.code_keyword = rgb(0xcc7832);
    t.code_string = rgb(0x6a8759);
    t.code_number = rgb(0x6897bb);
    t.code_function = rgb(0xffc66d);
    t.code_type = rgb(0x9876aa);
    t.code_attribute = rgb(0xbbb529);
    t.code_builtin = rgb(0xcc7832);
    t.radius = 10.0f;
    t.is_dark = true;
    return t;
}

// The light palette sets the same slots, with opaque borders and the same radius as the dark one.
Theme make_light() {
    Theme t;
    t.background = oklch(1.0f, 0.0f, 0.0f, 1.0f);
    t.foreground = oklch(0.145f, 0.0f, 0.0f, 1.0f);
    t.panel_bg = oklch(1.0f, 0.0f, 0.0f, 1.0f);
    t.panel_text = oklch(0.145f, 0.0f, 0.0f, 1.0f);
    t.popup_bg = oklch(1.0f, 0.0f, 0.0f, 1.0f);
    t.popup_text = oklch(0.145f, 0.0f, 0.0f, 1.0f);
    t.primary = oklch(0.205f, 0.0f, 0.0f, 1.0f);
    t.primary_text = oklch(0.985f, 0.0f, 0.0f, 1.0f);
    t.secondary_bg = oklch(0.97f, 0.0f, 0.0f, 1.0f);
    t.secondary_text = oklch(0.205f, 0.0f, 0.0f, 1.0f);
    t.muted_bg = oklch(0.97f, 0.0f, 0.0f, 1.0f);
    t.muted_foreground = oklch(0.556f, 0.0f, 0.0f, 1.0f);
    t.hover_bg = oklch(0.97f, 0.0f, 0.0f, 1.0f);
    t.hover_text = oklch(0.205f, 0.0f, 0.0f, 1.0f);
    t.error = oklch(0.577f, 0.245f, 27.325f, 1.0f);
    t.border = oklch(0.922f, 0.0f, 0.0f, 1.0f);
    t.input_border = oklch(0.922f, 0.0f, 0.0f, 1.0f);
    t.focus_ring = oklch(0.708f, 0.0f, 0.0f, 1.0f);
    t.sidebar_bg = oklch(0.985f, 0.0f, 0.0f, 1.0f);
    t.sidebar_text = oklch(0.145f, 0.0f, 0.0f, 1.0f);
    t.sidebar_hover_bg = oklch(0.97f, 0.0f, 0.0f, 1.0f);
    t.sidebar_hover_text = oklch(0.205f, 0.0f, 0.0f, 1.0f);
    t.sidebar_border = oklch(0.922f, 0.0f, 0.0f, 1.0f);
    t.editor_bg = rgb(0xffffff);
    t.editor_text = rgb(0x1a1a2e);
    t.caret = rgb(0x1a1a2e);
    t.current_line_bg = rgb(0xf0f0f0);
    t.selection = rgb(0xd7e3f4);
    t.gutter_text = rgb(0x999999);
    t.editor_heading = rgb(0x1a1a2e);
    t.editor_italic = rgb(0x1a1a2e);
    t.editor_bold = rgb(0x1a1a2e);
    t.editor_keyword = rgb(0x5c21a5);
    t.editor_accent = rgb(0xc76b29);
    t.editor_link_url = rgb(0x0c7d6a);
    t.editor_link_text = rgb(0x1a6dcc);
    t.editor_string = rgb(0x2a7e4f);
    t.editor_number = rgb(0xc76b29);
    t.editor_comment = rgb(0x8e8e8e);
    t.editor_fence = rgb(0x9d7a22);
    t.editor_code = rgb(0x2a7e4f);
    t.editor_mark = rgb(0x8e8e8e);
    t.editor_marker = rgb(0xdd1144);
    t.editor_quote = rgb(0x6e7781);
    t.editor_rule = rgb(0xd0d0d0);
    t.code_block_bg = rgb(0xf5f5f5);
    t.code_block_border = rgb(0xe5e5e5);
    t.code_span_bg = rgb(0xf0f0f0);
    t.code_text = rgb(0x1a1a2e);
    t.code_comment = rgb(0x6a737d);
    t.code_keyword = rgb(0x0033b3);
    t.code_string = rgb(0x036a13);
    t.code_number = rgb(0x1343c7);
    t.code_function = rgb(0x6a6017);
    t.code_type = rgb(0x6f0b7a);
    t.code_attribute = rgb(0x86740a);
    t.code_builtin = rgb(0x0033b3);
    t.radius = 10.0f;
    t.is_dark = false;
    return t;
}

}  // namespace

// Every view asks for the palette while it renders, many times a frame: its colours are converted
// from OKLCH once.
Theme Theme::dark() {
    // Built on the first call only, because function-local statics are initialised once, even
    // across threads; every call returns a copy that the caller may change.
    static const Theme palette = make_dark();
    return palette;
}

Theme Theme::light() {
    static const Theme palette = make_light();
    return palette;
}

}  // namespace quillora_desk::theme
