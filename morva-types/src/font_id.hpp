#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace morva_types::font_id {

// One of the math fonts. Values 0..18 are the KaTeX fonts, each with a metrics table; 19..21
// are fallbacks drawn by the platform's text system and have no metrics; 255 is "no font".
// The enumerators are reachable as FontId::MainRegular and convert implicitly to FontId.
class FontId {
  public:
    enum class Value : std::uint8_t {
        AmsRegular = 0,
        CaligraphicRegular = 1,
        FrakturRegular = 2,
        FrakturBold = 3,
        MainBold = 4,
        MainBoldItalic = 5,
        MainItalic = 6,
        MainRegular = 7,
        MathBoldItalic = 8,
        MathItalic = 9,
        SansSerifBold = 10,
        SansSerifItalic = 11,
        SansSerifRegular = 12,
        ScriptRegular = 13,
        Size1Regular = 14,
        Size2Regular = 15,
        Size3Regular = 16,
        Size4Regular = 17,
        TypewriterRegular = 18,
        CjkRegular = 19,
        CjkFallback = 20,
        EmojiFallback = 21,
        None = 255,
    };
    using enum Value;

    constexpr FontId() = default;
    constexpr FontId(Value v) : value_(v) {}  // NOLINT: implicit by design

    // Exact, case-sensitive match against the font names; anything else gives FontId::None.
    static FontId parse(std::string_view name);

    // The font's name as the display list writes it ("Main-Regular"); empty for None. The
    // text is static: a display list's glyphs keep the view. Inline: every glyph asks.
    constexpr std::string_view name() const;

    constexpr Value value() const { return value_; }
    constexpr std::uint8_t raw() const { return static_cast<std::uint8_t>(value_); }

    // True for the KaTeX fonts, the ones with a metrics table.
    constexpr bool has_metrics() const { return raw() < KATEX_FONT_COUNT; }

    friend constexpr bool operator==(FontId, FontId) = default;

    static constexpr std::size_t KATEX_FONT_COUNT = 19;
    static constexpr std::size_t FONT_COUNT = 22;

  private:
    Value value_ = Value::None;
};

// Indexed by FontId value.
inline constexpr std::array<std::string_view, FontId::FONT_COUNT> FONT_NAMES{
    "AMS-Regular",       "Caligraphic-Regular", "Fraktur-Regular",    "Fraktur-Bold",
    "Main-Bold",         "Main-BoldItalic",     "Main-Italic",        "Main-Regular",
    "Math-BoldItalic",   "Math-Italic",         "SansSerif-Bold",     "SansSerif-Italic",
    "SansSerif-Regular", "Script-Regular",      "Size1-Regular",      "Size2-Regular",
    "Size3-Regular",     "Size4-Regular",       "Typewriter-Regular", "CJK-Regular",
    "CJK-Fallback",      "Emoji-Fallback",
};

constexpr std::string_view FontId::name() const {
    return raw() < FONT_NAMES.size() ? FONT_NAMES[raw()] : std::string_view{};
}

}  // namespace morva_types::font_id

template <>
struct std::hash<morva_types::font_id::FontId> {
    std::size_t operator()(morva_types::font_id::FontId f) const noexcept { return f.raw(); }
};
