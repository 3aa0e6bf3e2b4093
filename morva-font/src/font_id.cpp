#include "morva-font/src/font_id.hpp"

#include <array>

namespace morva_font::font_id {

namespace {

// Indexed by FontId value.
constexpr std::array<std::string_view, FontId::FONT_COUNT> FONT_NAMES{
    "AMS-Regular",       "Caligraphic-Regular", "Fraktur-Regular",    "Fraktur-Bold",
    "Main-Bold",         "Main-BoldItalic",     "Main-Italic",        "Main-Regular",
    "Math-BoldItalic",   "Math-Italic",         "SansSerif-Bold",     "SansSerif-Italic",
    "SansSerif-Regular", "Script-Regular",      "Size1-Regular",      "Size2-Regular",
    "Size3-Regular",     "Size4-Regular",       "Typewriter-Regular", "CJK-Regular",
    "CJK-Fallback",      "Emoji-Fallback",
};

}  // namespace

FontId FontId::parse(std::string_view name) {
    for (std::size_t i = 0; i < FONT_NAMES.size(); ++i) {
        if (FONT_NAMES[i] == name) return FontId(static_cast<Value>(i));
    }
    return FontId::None;
}

std::string_view FontId::name() const {
    return raw() < FONT_NAMES.size() ? FONT_NAMES[raw()] : std::string_view{};
}

}  // namespace morva_font::font_id
