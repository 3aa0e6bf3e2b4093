#include "src/math/math_fonts.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "src/math/character_map.hpp"
#include "src/resources/fonts.hpp"

namespace quillora_desk::math {

namespace {

// One engine font and the face its glyphs are shaped in.
struct FontRow {
    std::string_view name;
    std::string_view family;
    float weight;
    ui::FontStyle style;
};

// In the order of the engine's font ids. KaTeX_Math has italic faces only; its glyphs are asked
// for in the normal style all the same and the text system picks the italic face.
using MathFontMapping = std::array<FontRow, FontId::FONT_COUNT>;
constexpr MathFontMapping MATH_FONT_MAPPING = {{
    {"AMS-Regular", "KaTeX_AMS", 400, ui::FontStyle::Normal},
    {"Caligraphic-Regular", "KaTeX_Caligraphic", 400, ui::FontStyle::Normal},
    {"Fraktur-Regular", "KaTeX_Fraktur", 400, ui::FontStyle::Normal},
    {"Fraktur-Bold", "KaTeX_Fraktur", 700, ui::FontStyle::Normal},
    {"Main-Bold", "KaTeX_Main", 700, ui::FontStyle::Normal},
    {"Main-BoldItalic", "KaTeX_Main", 700, ui::FontStyle::Italic},
    {"Main-Italic", "KaTeX_Main", 400, ui::FontStyle::Italic},
    {"Main-Regular", "KaTeX_Main", 400, ui::FontStyle::Normal},
    {"Math-BoldItalic", "KaTeX_Math", 700, ui::FontStyle::Normal},
    {"Math-Italic", "KaTeX_Math", 400, ui::FontStyle::Normal},
    {"SansSerif-Bold", "KaTeX_SansSerif", 700, ui::FontStyle::Normal},
    {"SansSerif-Italic", "KaTeX_SansSerif", 400, ui::FontStyle::Italic},
    {"SansSerif-Regular", "KaTeX_SansSerif", 400, ui::FontStyle::Normal},
    {"Script-Regular", "KaTeX_Script", 400, ui::FontStyle::Normal},
    {"Size1-Regular", "KaTeX_Size1", 400, ui::FontStyle::Normal},
    {"Size2-Regular", "KaTeX_Size2", 400, ui::FontStyle::Normal},
    {"Size3-Regular", "KaTeX_Size3", 400, ui::FontStyle::Normal},
    {"Size4-Regular", "KaTeX_Size4", 400, ui::FontStyle::Normal},
    {"Typewriter-Regular", "KaTeX_Typewriter", 400, ui::FontStyle::Normal},
    {"CJK-Regular", ".SystemUIFont", 400, ui::FontStyle::Normal},
    {"CJK-Fallback", ".SystemUIFont", 400, ui::FontStyle::Normal},
    {"Emoji-Fallback", ".SystemUIFont", 400, ui::FontStyle::Normal},
}};

constexpr bool rows_follow_the_ids() {
    for (std::size_t i = 0; i < MATH_FONT_MAPPING.size(); ++i) {
        if (MATH_FONT_MAPPING[i].name != morva_types::font_id::FONT_NAMES[i]) return false;
    }
    return true;
}
static_assert(rows_follow_the_ids());

// A glyph without a font is drawn in KaTeX_Main, as the engine measures it.
const FontRow& row_for(FontId font) {
    return MATH_FONT_MAPPING[font.raw() < FontId::FONT_COUNT ? font.raw()
                                                             : FontId(FontId::MainRegular).raw()];
}

bool is_platform_fallback(FontId font) {
    return font == FontId::CjkRegular || font == FontId::CjkFallback ||
           font == FontId::EmojiFallback;
}

// The embedded files of the KaTeX faces, indexed like the engine's font ids.
const std::array<std::optional<resources::Bytes>, FontId::KATEX_FONT_COUNT>& katex_files() {
    static const auto files = [] {
        std::array<std::optional<resources::Bytes>, FontId::KATEX_FONT_COUNT> out;
        for (const resources::EmbeddedFont& font : resources::embedded_fonts()) {
            if (!font.label.starts_with("KaTeX_")) continue;
            // Labels read "KaTeX_Main-Regular-<hash>": the engine's name sits between.
            std::string_view rest = font.label.substr(6);
            const std::size_t cut = rest.find('-', rest.find('-') + 1);
            const FontId id = FontId::parse(rest.substr(0, cut));
            if (id.has_metrics()) out[id.raw()] = font.bytes;
        }
        return out;
    }();
    return files;
}

// The character maps of the embedded KaTeX faces, indexed like the engine's font ids; read
// once from the fonts compiled into the program and never changed afterwards.
const std::array<std::optional<CharacterMap>, FontId::KATEX_FONT_COUNT>& katex_maps() {
    static const auto maps = [] {
        std::array<std::optional<CharacterMap>, FontId::KATEX_FONT_COUNT> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (const auto& bytes = katex_files()[i]) out[i] = CharacterMap::parse(*bytes);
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

// The glyphs of the math fonts in one text system: the KaTeX faces it paints from the embedded
// files, made when first painted, and what each font's characters draw.
class MathGlyphs {
  public:
    ui::FaceGlyph glyph(FontId font, char32_t code_point, ui::TextSystem& text_system) {
        const std::uint32_t key = static_cast<std::uint32_t>(font.raw()) << 21 |
                                  (static_cast<std::uint32_t>(code_point) & 0x1FFFFF);
        if (auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
        if (glyphs_.size() >= MAX_GLYPHS) glyphs_.clear();
        return glyphs_.emplace(key, find(font, code_point, text_system)).first->second;
    }

  private:
    static constexpr std::size_t MAX_GLYPHS = 1 << 16;

    ui::FaceGlyph find(FontId font, char32_t code_point, ui::TextSystem& text_system) {
        const FontId face = font == FontId::None ? FontId(FontId::MainRegular) : font;
        if (face.has_metrics() && face_has_glyph(face, code_point)) {
            if (const auto own = katex_face(face, text_system)) {
                if (const auto glyph = text_system.face_glyph(*own, code_point)) return *glyph;
            }
        }
        // A character the face lacks, or one its table has that the face's file does not draw,
        // is drawn as text of the font is, fallbacks included.
        return ui::FaceGlyph{text_system.add_face(glyph_font(font, code_point)), code_point};
    }

    std::optional<ui::GlyphFace> katex_face(FontId font, ui::TextSystem& text_system) {
        auto& face = katex_faces_[font.raw()];
        if (!face) {
            const auto& bytes = katex_files()[font.raw()];
            face = bytes ? text_system.add_face(*bytes) : std::nullopt;
        }
        return *face;
    }

    // Made on first use; holds none for a face whose file Qt cannot read.
    std::array<std::optional<std::optional<ui::GlyphFace>>, FontId::KATEX_FONT_COUNT> katex_faces_;
    std::unordered_map<std::uint32_t, ui::FaceGlyph> glyphs_;
};

}  // namespace

ui::Font font_for(FontId font) {
    const FontRow& row = row_for(font);
    return ui::Font{std::string(row.family), row.weight, row.style};
}

bool face_has_glyph(FontId font, char32_t code_point) {
    if (is_platform_fallback(font)) return true;
    if (!font.has_metrics()) font = FontId::MainRegular;  // drawn in KaTeX_Main, as font_for says
    const auto& map = katex_maps()[font.raw()];
    // A face whose table cannot be read is trusted rather than left blank.
    return !map || map->contains(static_cast<std::uint32_t>(code_point));
}

ui::Font glyph_font(FontId font, char32_t code_point) {
    if (face_has_glyph(font, code_point)) return font_for(font);
    const FontRow& row = row_for(font);
    // KaTeX_Math's faces are italic although their glyphs are asked for upright.
    const ui::FontStyle style = row.family == "KaTeX_Math" ? ui::FontStyle::Italic : row.style;
    std::string_view family = ".SystemUIFont";
    if (const auto face = text_face_for(row.family); face && text_face_has(*face, code_point))
        family = TEXT_FACES[*face].family;
    return ui::Font{std::string(family), row.weight, style};
}

ui::FaceGlyph face_glyph(FontId font, char32_t code_point, ui::TextSystem& text_system) {
    // The glyphs of the text system the program paints with, made again for another (tests
    // and benchmarks make one after another).
    thread_local std::unique_ptr<MathGlyphs> glyphs;
    thread_local std::uint64_t owner = 0;
    if (!glyphs || owner != text_system.id()) {
        glyphs = std::make_unique<MathGlyphs>();
        owner = text_system.id();
    }
    return glyphs->glyph(font, code_point, text_system);
}

}  // namespace quillora_desk::math
