/*
 * Checks both palettes slot by slot against fixed 8-bit RGBA values, and checks oklch's edge
 * cases. Colours are turned back into hex by a standard HSL-to-RGB conversion written here,
 * separate from the theme code, so the check does not reuse the conversion it tests.
 */
#include "src/theme/theme.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quillora_desk::theme {
namespace {

// HSLA back to 8-bit RGBA, packed 0xRRGGBBAA.
std::uint32_t independent_rgba8(const Hsla& c) {
    const auto channel = [&](float t) {
        // q and p bound the channel range: for l = 0.5 and s = 0 both are 0.5, so every channel is
        // 0.5, which lround(127.5) turns into 0x80.
        const float q = c.l < 0.5f ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
        const float p = 2 * c.l - q;
        // Wraps t into [0, 1], since the red and blue calls shift the hue by a third either way.
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        float v = p;
        // Pure red (h = 0, s = 1, l = 0.5) gives q = 1 and p = 0: red at t = 1/3 takes the plateau
        // v = q, so 255, while green at t = 0 and blue at t near 2/3 come out as 0.
        if (t < 1.0f / 6)
            v = p + (q - p) * 6 * t;
        else if (t < 0.5f)
            v = q;
        else if (t < 2.0f / 3)
            v = p + (q - p) * (2.0f / 3 - t) * 6;
        return static_cast<std::uint32_t>(std::lround(v * 255));
    };
    const std::uint32_t r = channel(c.h + 1.0f / 3), g = channel(c.h), b = channel(c.h - 1.0f / 3);
    return r << 24 | g << 16 | b << 8 | static_cast<std::uint32_t>(std::lround(c.a * 255));
}

// One palette slot: its printed name, a pointer to the Theme member, and the expected hex in each
// palette.
struct Slot {
    const char* name;
    Hsla Theme::*member;
    std::uint32_t dark, light;
};

// SLOT stringises the member name and forms the member pointer from the same token, so a misspelt
// slot fails to compile.
#define SLOT(name, dark, light) \
    { #name, &Theme::name, dark, light }
const Slot SLOTS[] = {
    SLOT(background, 0x0a0a0aff, 0xffffffff),
    SLOT(foreground, 0xfafafaff, 0x0a0a0aff),
    SLOT(panel_bg, 0x171717ff, 0xffffffff),
    SLOT(panel_text, 0xfafafaff, 0x0a0a0aff),
    SLOT(popup_bg, 0x171717ff, 0xffffffff),
    SLOT(popup_text, 0xfafafaff, 0x0a0a0aff),
    SLOT(primary, 0xe5e5e5ff, 0x171717ff),
    SLOT(primary_text, 0x171717ff, 0xfafafaff),
    SLOT(secondary_bg, 0x262626ff, 0xf5f5f5ff),
    SLOT(secondary_text, 0xfafafaff, 0x171717ff),
    SLOT(muted_bg, 0x262626ff, 0xf5f5f5ff),
    SLOT(muted_foreground, 0xa1a1a1ff, 0x737373ff),
    SLOT(hover_bg, 0x262626ff, 0xf5f5f5ff),
    SLOT(hover_text, 0xfafafaff, 0x171717ff),
    SLOT(error, 0xff6467ff, 0xe7000bff),
    SLOT(border, 0xffffff1a, 0xe5e5e5ff),
    SLOT(input_border, 0xffffff26, 0xe5e5e5ff),
    SLOT(focus_ring, 0x737373ff, 0xa1a1a1ff),
    SLOT(sidebar_bg, 0x171717ff, 0xfafafaff),
    SLOT(sidebar_text, 0xfafafaff, 0x0a0a0aff),
    SLOT(sidebar_hover_bg, 0x262626ff, 0xf5f5f5ff),
    SLOT(sidebar_hover_text, 0xfafafaff, 0x171717ff),
    SLOT(sidebar_border, 0xffffff1a, 0xe5e5e5ff),
    SLOT(editor_bg, 0x1a1a1aff, 0xffffffff),
    SLOT(editor_text, 0xd4d4d4ff, 0x1a1a2eff),
    SLOT(caret, 0xe0e0e0ff, 0x1a1a2eff),
    SLOT(current_line_bg, 0x262626ff, 0xf0f0f0ff),
    SLOT(selection, 0x333333ff, 0xd7e3f4ff),
    SLOT(gutter_text, 0x555555ff, 0x999999ff),
    SLOT(editor_heading, 0xe0e0e0ff, 0x1a1a2eff),
    SLOT(editor_italic, 0xc0caf5ff, 0x1a1a2eff),
    SLOT(editor_bold, 0xe0e0e0ff, 0x1a1a2eff),
    SLOT(editor_keyword, 0xbb9af7ff, 0x5c21a5ff),
    SLOT(editor_accent, 0xff9e64ff, 0xc76b29ff),
    SLOT(editor_link_url, 0x73dacaff, 0x0c7d6aff),
    SLOT(editor_link_text, 0x7dcfffff, 0x1a6dccff),
    SLOT(editor_string, 0x9ece6aff, 0x2a7e4fff),
    SLOT(editor_number, 0xff9e64ff, 0xc76b29ff),
    SLOT(editor_comment, 0x565f89ff, 0x8e8e8eff),
    SLOT(editor_fence, 0xe0af68ff, 0x9d7a22ff),
    SLOT(editor_code, 0x9ece6aff, 0x2a7e4fff),
    SLOT(editor_mark, 0x565f89ff, 0x8e8e8eff),
    SLOT(editor_marker, 0xf7768eff, 0xdd1144ff),
    SLOT(editor_quote, 0x9aa5ceff, 0x6e7781ff),
    SLOT(editor_rule, 0x3b3d57ff, 0xd0d0d0ff),
    SLOT(code_block_bg, 0x262626ff, 0xf5f5f5ff),
    SLOT(code_block_border, 0x333333ff, 0xe5e5e5ff),
    SLOT(code_span_bg, 0x2a2a2aff, 0xf0f0f0ff),
    SLOT(code_text, 0xd4d4d4ff, 0x1a1a2eff),
    SLOT(code_comment, 0x808080ff, 0x6a737dff),
    SLOT(code_keyword, 0xcc7832ff, 0x0033b3ff),
    SLOT(code_string, 0x6a8759ff, 0x036a13ff),
    SLOT(code_number, 0x6897bbff, 0x1343c7ff),
    SLOT(code_function, 0xffc66dff, 0x6a6017ff),
    SLOT(code_type, 0x9876aaff, 0x6f0b7aff),
    SLOT(code_attribute, 0xbbb529ff, 0x86740aff),
    SLOT(code_builtin, 0xcc7832ff, 0x0033b3ff),
};
#undef SLOT

TEST(Theme, EverySlotOfBothPalettesGivesItsHexColour) {
    // Pins the list at 57 rows at compile time.
    static_assert(std::size(SLOTS) == 57);
    const Theme dark = Theme::dark(), light = Theme::light();
    for (const Slot& slot : SLOTS) {
        // Comparing whole packed values checks alpha too, for example border's 0x1a in the dark
        // palette.
        EXPECT_EQ(independent_rgba8(dark.*slot.member), slot.dark) << slot.name << " dark";
        EXPECT_EQ(independent_rgba8(light.*slot.member), slot.light) << slot.name << " light";
    }
    EXPECT_TRUE(dark.is_dark);
    EXPECT_FALSE(light.is_dark);
    EXPECT_EQ(dark.radius, 10.0f);
    EXPECT_EQ(light.radius, 10.0f);
}

TEST(Oklch, GreysAlphaAndClampedChannels) {
    const Hsla white = theme::oklch(1, 0, 0, 1);
    // With zero chroma the result is an exact grey: white converts to h = 0, s = 0, l = 1.
    EXPECT_EQ(white, (Hsla{0, 0, 1, 1}));
    for (float hue : {0.0f, 90.0f, 300.0f}) {
        // Hue has no effect when chroma is zero, so every hue gives the same grey with h and s at
        // 0.
        const Hsla grey = theme::oklch(0.5f, 0, hue, 1);
        EXPECT_EQ(grey.h, 0);
        EXPECT_EQ(grey.s, 0);
    }
    // Alpha is stored in 1/255 steps: 0.1 × 255 = 25.5 rounds to 26, and 0.15 × 255 = 38.25 rounds
    // to 38.
    EXPECT_EQ(theme::oklch(1, 0, 0, 0.1f).a, 26 / 255.0f);
    EXPECT_EQ(theme::oklch(1, 0, 0, 0.15f).a, 38 / 255.0f);
    // Alpha above 1 clamps to 1, and negative and NaN alphas become 0.
    EXPECT_EQ(theme::oklch(1, 0, 0, 3).a, 1);
    EXPECT_EQ(theme::oklch(1, 0, 0, -1).a, 0);
    EXPECT_EQ(theme::oklch(1, 0, 0, std::nanf("")).a, 0);
    // Black at 0.75 alpha: 191.25 rounds to 191, which is 0xbf.
    EXPECT_EQ(independent_rgba8(theme::oklch(0, 0, 0, 0.75f)), 0x000000bfu);
    // The two error colours reproduce the error slots' hex in both palettes.
    EXPECT_EQ(independent_rgba8(theme::oklch(0.704f, 0.191f, 22.216f, 1)), 0xff6467ffu);
    EXPECT_EQ(independent_rgba8(theme::oklch(0.577f, 0.245f, 27.325f, 1)), 0xe7000bffu);
}

}  // namespace
}  // namespace quillora_desk::theme
