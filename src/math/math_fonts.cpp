#include "src/math/math_fonts.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "morva-font/src/font_id.hpp"
#include "src/math/character_map.hpp"
#include "src/resources/fonts.hpp"

namespace quillora_desk::math {

namespace {

using morva_font::font_id::FontId;

// One engine font name and the face its glyphs are shaped in.
struct FontRow {
    std::string_view name;
    std::string_view family;
    float weight;
    ui::FontStyle style;
};

// KaTeX_Math has italic faces only; its glyphs are asked for in the normal style all the same
// and the text system picks the italic face.
using MathFontMapping = std::array<FontRow, 22>;
constexpr MathFontMapping MATH_FONT_MAPPING = {{
    {"Main-Regular", "KaTeX_Main", 400, ui::FontStyle::Normal},
    {"Main-Bold", "KaTeX_Main", 700, ui::FontStyle::Normal},
    {"Main-Italic", "KaTeX_Main", 400, ui::FontStyle::Italic},
    {"Main-BoldItalic", "KaTeX_Main", 700, ui::FontStyle::Italic},
    {"Math-Italic", "KaTeX_Math", 400, ui::FontStyle::Normal},
    {"Math-BoldItalic", "KaTeX_Math", 700, ui::FontStyle::Normal},
    {"AMS-Regular", "KaTeX_AMS", 400, ui::FontStyle::Normal},
    {"Caligraphic-Regular", "KaTeX_Caligraphic", 400, ui::FontStyle::Normal},
    {"Fraktur-Regular", "KaTeX_Fraktur", 400, ui::FontStyle::Normal},
    {"Fraktur-Bold", "KaTeX_Fraktur", 700, ui::FontStyle::Normal},
    {"SansSerif-Regular", "KaTeX_SansSerif", 400, ui::FontStyle::Normal},
    {"SansSerif-Bold", "KaTeX_SansSerif", 700, ui::FontStyle::Normal},
    {"SansSerif-Italic", "KaTeX_SansSerif", 400, ui::FontStyle::Italic},
    {"Script-Regular", "KaTeX_Script", 400, ui::FontStyle::Normal},
    {"Typewriter-Regular", "KaTeX_Typewriter", 400, ui::FontStyle::Normal},
    {"Size1-Regular", "KaTeX_Size1", 400, ui::FontStyle::Normal},
    {"Size2-Regular", "KaTeX_Size2", 400, ui::FontStyle::Normal},
    {"Size3-Regular", "KaTeX_Size3", 400, ui::FontStyle::Normal},
    {"Size4-Regular", "KaTeX_Size4", 400, ui::FontStyle::Normal},
    {"CJK-Regular", ".SystemUIFont", 400, ui::FontStyle::Normal},
    {"CJK-Fallback", ".SystemUIFont", 400, ui::FontStyle::Normal},
    {"Emoji-Fallback", ".SystemUIFont", 400, ui::FontStyle::Normal},
}};

constexpr FontRow OUTSIDE_THE_TABLE = {"", "KaTeX_Main", 400, ui::FontStyle::Normal};

const FontRow& row_for(std::string_view name) {
    for (const FontRow& row : MATH_FONT_MAPPING) {
        if (row.name == name) return row;
    }
    return OUTSIDE_THE_TABLE;
}

bool is_platform_fallback(std::string_view name) {
    return name == "CJK-Regular" || name == "CJK-Fallback" || name == "Emoji-Fallback";
}

// The character maps of the embedded KaTeX faces, indexed like the engine's font ids; read
// once from the fonts compiled into the program and never changed afterwards.
const std::array<std::optional<CharacterMap>, FontId::KATEX_FONT_COUNT>& katex_maps() {
    static const auto maps = [] {
        std::array<std::optional<CharacterMap>, FontId::KATEX_FONT_COUNT> out;
        for (const resources::EmbeddedFont& font : resources::embedded_fonts()) {
            if (!font.label.starts_with("KaTeX_")) continue;
            // Labels read "KaTeX_Main-Regular-<hash>": the engine's name sits between.
            std::string_view rest = font.label.substr(6);
            const std::size_t cut = rest.find('-', rest.find('-') + 1);
            const FontId id = FontId::parse(rest.substr(0, cut));
            if (id.has_metrics()) out[id.raw()] = CharacterMap::parse(font.bytes);
        }
        return out;
    }();
    return maps;
}

// The text faces that stand in for KaTeX faces of their look, each with the embedded font whose
// characters it has ("Menlo" is the embedded JetBrains Mono).
struct TextFace {
    std::string_view family;
    std::string_view label;
};
constexpr std::array<TextFace, 2> TEXT_FACES = {{
    {"Source Serif 4", "SS4-Regular"},
    {"Menlo", "JetBrainsMono-Regular"},
}};
constexpr std::size_t SERIF_TEXT = 0;
constexpr std::size_t MONO_TEXT = 1;

// Whether text face `face` has `code_point`; read once, like the KaTeX maps.
bool text_face_has(std::size_t face, char32_t code_point) {
    static const auto maps = [] {
        std::array<std::optional<CharacterMap>, TEXT_FACES.size()> out;
        for (const resources::EmbeddedFont& font : resources::embedded_fonts()) {
            for (std::size_t i = 0; i < TEXT_FACES.size(); ++i) {
                if (font.label == TEXT_FACES[i].label) out[i] = CharacterMap::parse(font.bytes);
            }
        }
        return out;
    }();
    return maps[face] && maps[face]->contains(static_cast<std::uint32_t>(code_point));
}

// The text face of a KaTeX family's look; none for the sans-serif faces, which the interface
// font matches.
std::optional<std::size_t> text_face_for(std::string_view katex_family) {
    if (katex_family == "KaTeX_SansSerif") return std::nullopt;
    if (katex_family == "KaTeX_Typewriter") return MONO_TEXT;
    return SERIF_TEXT;
}

}  // namespace

ui::Font font_for(std::string_view name) {
    const FontRow& row = row_for(name);
    return ui::Font{std::string(row.family), row.weight, row.style};
}

bool face_has_glyph(std::string_view name, char32_t code_point) {
    if (is_platform_fallback(name)) return true;
    FontId id = FontId::parse(name);
    if (!id.has_metrics()) id = FontId::MainRegular;  // drawn in KaTeX_Main, as font_for says
    const auto& map = katex_maps()[id.raw()];
    // A face whose table cannot be read is trusted rather than left blank.
    return !map || map->contains(static_cast<std::uint32_t>(code_point));
}

ui::Font glyph_font(std::string_view name, char32_t code_point) {
    if (face_has_glyph(name, code_point)) return font_for(name);
    const FontRow& row = row_for(name);
    // KaTeX_Math's faces are italic although their glyphs are asked for upright.
    const ui::FontStyle style = row.family == "KaTeX_Math" ? ui::FontStyle::Italic : row.style;
    std::string_view family = ".SystemUIFont";
    if (const auto face = text_face_for(row.family); face && text_face_has(*face, code_point))
        family = TEXT_FACES[*face].family;
    return ui::Font{std::string(family), row.weight, style};
}

}  // namespace quillora_desk::math
