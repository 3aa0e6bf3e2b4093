// The two palettes of the interface, the OKLCH conversion behind them, and the global that
// holds the current one.
#pragma once

#include <cstdint>

#include "ui/src/color.hpp"

namespace quillora_desk::theme {

using Hsla = ui::Hsla;

struct Theme {
    Hsla background;
    Hsla foreground;
    Hsla panel_bg;
    Hsla panel_text;
    Hsla popup_bg;
    Hsla popup_text;
    Hsla primary;
    Hsla primary_text;
    Hsla secondary_bg;
    Hsla secondary_text;
    Hsla muted_bg;
    Hsla muted_foreground;
    Hsla hover_bg;
    Hsla hover_text;
    Hsla error;
    Hsla border;
    Hsla input_border;
    Hsla focus_ring;
    Hsla sidebar_bg;
    Hsla sidebar_text;
    Hsla sidebar_hover_bg;
    Hsla sidebar_hover_text;
    Hsla sidebar_border;
    float radius = 10.0f;
    Hsla editor_bg;
    Hsla editor_text;
    Hsla caret;
    Hsla current_line_bg;
    Hsla selection;
    Hsla gutter_text;
    Hsla editor_heading;
    Hsla editor_italic;
    Hsla editor_bold;
    Hsla editor_keyword;
    Hsla editor_accent;
    Hsla editor_link_url;
    Hsla editor_link_text;
    Hsla editor_string;
    Hsla editor_number;
    Hsla editor_comment;
    Hsla editor_fence;
    Hsla editor_code;
    Hsla editor_mark;
    Hsla editor_marker;
    Hsla editor_quote;
    Hsla editor_rule;
    Hsla code_block_bg;
    Hsla code_block_border;
    Hsla code_span_bg;
    Hsla code_text;
    Hsla code_comment;
    Hsla code_keyword;
    Hsla code_string;
    Hsla code_number;
    Hsla code_function;
    Hsla code_type;
    Hsla code_attribute;
    Hsla code_builtin;
    bool is_dark = false;
    static Theme dark();
    static Theme light();
    static Theme for_dark(bool dark) { return dark ? Theme::dark() : Theme::light(); }
};

// The current palette; the root render installs it afresh every frame.
struct ThemeGlobal {
    Theme theme;
};

// OKLCH (lightness, chroma, hue in degrees) to HSLA, quantised to 8-bit sRGB on the way.
Hsla oklch(float lightness, float chroma, float hue_degrees, float alpha);

// An opaque 8-bit sRGB colour 0xRRGGBB.
Hsla rgb(std::uint32_t hex);

// 8-bit channels to HSLA; the conversion both of the above end in.
Hsla hsla_from_rgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

}  // namespace quillora_desk::theme
