#pragma once
// Fonts and text shaping. Fonts are registered from memory; a line of text is
// shaped from runs (font and decoration per byte range) into a ShapedLine
// that knows its width, ascent, descent and the x position of every character.
// Shaped text is cached by content, size and fonts, so shaping the same line
// again (in this frame or the next) costs a lookup; a long line is shaped in
// chunks, and an edit shapes again only the chunk it changed.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/color.hpp"
#include "ui/src/geometry.hpp"
#include "ui/src/style.hpp"

namespace ui {

class AnyElement;
class Window;
namespace detail {
struct Paragraph;
class TextSystemImpl;
}  // namespace detail

// A font request. Families are registered or system families, or the aliases
// ".SystemUIFont" (the interface font), "Menlo" (a monospace font) and
// "Source Serif 4 H1" to "H3" (Source Serif's Display, Subhead and Text sizes).
struct Font {
    std::string family = ".SystemUIFont";
    float weight = 400;  // 100..900
    FontStyle style = FontStyle::Normal;
    friend bool operator==(const Font&, const Font&) = default;
};

// A face that glyphs are painted in one by one, without shaping (TextSystem::add_face).
struct GlyphFace {
    std::uint32_t index = 0;
    friend bool operator==(GlyphFace, GlyphFace) = default;
};

// A glyph of a face (TextSystem::face_glyph): a glyph index of a face read from a font file, or
// a character of a face that stands for a font request.
struct FaceGlyph {
    GlyphFace face;
    std::uint32_t glyph = 0;
    friend bool operator==(FaceGlyph, FaceGlyph) = default;
};

struct UnderlineStyle {
    std::optional<Hsla> color;  // the run's colour when absent
    float thickness = 1;
    bool wavy = false;
};

struct StrikethroughStyle {
    std::optional<Hsla> color;
    float thickness = 1;
};

// A styled run of a text: `len` bytes of UTF-8 from where the previous run ended.
struct TextRun {
    std::size_t len = 0;
    Font font;
    Hsla color = black();
    std::optional<Hsla> background_color;
    std::optional<UnderlineStyle> underline;
    std::optional<StrikethroughStyle> strikethrough;
};

// One character of a shaped line: its x position from the line's start and
// the byte offset of the character in the line's text.
struct ShapedGlyph {
    float x = 0;
    std::size_t index = 0;
};

class ShapedLine {
  public:
    ShapedLine() = default;

    [[nodiscard]] float width() const;
    [[nodiscard]] float ascent() const;
    [[nodiscard]] float descent() const;
    [[nodiscard]] float font_size() const;
    [[nodiscard]] std::size_t len() const;
    [[nodiscard]] std::string_view text() const;
    // In text order, one per character.
    [[nodiscard]] std::span<const ShapedGlyph> glyphs() const;
    // The runs it paints in, colours and decorations included.
    [[nodiscard]] std::span<const TextRun> runs() const { return runs_; }
    // The x of the first character at or after `byte_index`; the width when none is.
    [[nodiscard]] float x_for_index(std::size_t byte_index) const;
    // The character boundary nearest to x.
    [[nodiscard]] std::size_t closest_index_for_x(float x) const;
    // Where the line, taken as one word wider than `width`, is cut as wrapping cuts such a word:
    // the byte offset of the last place within the width between two characters as the reader
    // sees them (not inside a surrogate pair, before a mark or within a joined emoji), or after
    // the first character when there is none; the line's length when it is one character.
    [[nodiscard]] std::size_t cut_in_word(float width) const;
    // Paints the line with its baseline at
    // origin.y + (line_height − ascent − descent) / 2 + ascent.
    // Only valid inside a paint step; does nothing elsewhere.
    void paint(Point origin, float line_height, Window& window) const;

  private:
    friend class TextSystem;
    friend class detail::TextSystemImpl;
    std::shared_ptr<const detail::Paragraph> layout_;
    std::vector<TextRun> runs_;  // colours and decorations, applied when painting
};

// Something that keeps prepared text found by later calls while it lives (TextSystem::prepare).
using HeldText = std::shared_ptr<const void>;

class TextSystem {
  public:
    explicit TextSystem(detail::TextSystemImpl* impl) : impl_(impl) {}

    // Registers every font in one call. All fonts that load are kept; the error
    // names those that did not. The bytes are copied.
    std::expected<void, std::string> add_fonts(
        std::span<const std::span<const std::uint8_t>> fonts);
    // The same for bytes that live as long as the process (compiled into the program), which
    // are read where they are: no font is copied.
    std::expected<void, std::string> add_static_fonts(
        std::span<const std::span<const std::uint8_t>> fonts);
    // Every family known: the system's and the registered ones, sorted.
    [[nodiscard]] std::vector<std::string> all_font_names() const;
    // The family that a requested name resolves to (aliases applied).
    [[nodiscard]] std::string resolve_family(std::string_view family) const;
    // Shapes one line (line breaks in the text are not honoured). Runs shorter
    // than the text are extended with the last run's style; longer ones are cut.
    [[nodiscard]] ShapedLine shape_line(std::string_view text, float font_size,
                                        std::span<const TextRun> runs);
    [[nodiscard]] ShapedLine shape_line(std::string_view text, float font_size,
                                        const TextRun& run) {
        return shape_line(text, font_size, std::span<const TextRun>(&run, 1));
    }
    // Shapes a line that is wanted only now, to measure it: the result is not kept for later
    // calls (what is already kept is used).
    [[nodiscard]] ShapedLine shape_line_once(std::string_view text, float font_size,
                                             std::span<const TextRun> runs);

    // The width shape_line gives, kept apart from the shape (which is not kept for it): for
    // measuring the same short texts many times over, across frames.
    [[nodiscard]] float line_width(std::string_view text, float font_size,
                                   std::span<const TextRun> runs);

    // Shapes a text paragraph by paragraph, as laying it out will, and keeps it for later calls:
    // for text that is about to be shown. What `held` (when given) takes keeps the shapes found
    // while it is held, whether frames use them meanwhile or not.
    void prepare(std::string_view text, float font_size, std::span<const TextRun> runs,
                 std::vector<HeldText>* held = nullptr);
    // Shapes one character as Window::paint_glyph paints it, and keeps it for later calls.
    void prepare_glyph(const Font& font, char32_t code_point, float font_size);

    // A face read from the bytes of a font file (copied), whose glyphs paint by their index with
    // no shaping and no font matching; none when the bytes hold no font. Faces are kept while
    // the text system lives: a program adds the few it paints glyph by glyph once.
    [[nodiscard]] std::optional<GlyphFace> add_face(std::span<const std::uint8_t> bytes);
    // A face that stands for a font request: each of its characters paints as paint_glyph paints
    // it in `font`, in the face font matching and fallback choose. The same face for the same
    // request.
    [[nodiscard]] GlyphFace add_face(const Font& font);
    // The glyph of `face` that draws `code_point`; none when a face read from bytes has none
    // for it. Looked up once for each character.
    [[nodiscard]] std::optional<FaceGlyph> face_glyph(GlyphFace face, char32_t code_point);
    // Makes what painting `glyph` at `font_size` needs, for the paints to come.
    void prepare_glyph(FaceGlyph glyph, float font_size);

    // A number no other text system of the process has, for tables kept beside this one.
    [[nodiscard]] std::uint64_t id() const;

    [[nodiscard]] detail::TextSystemImpl& impl() const { return *impl_; }

  private:
    detail::TextSystemImpl* impl_;
};

// Prepares every text of an element tree that is built but not drawn (yet), in the text style the
// tree inherits, the way laying the tree out would shape it.
void prepare_texts(const AnyElement& tree, const TextStyle& inherited, TextSystem& text_system);
// The same, text by text until `until` (a text not prepared before at least); whether every text
// was prepared. Texts already prepared cost a lookup, so calling it again goes on where it
// stopped.
bool prepare_texts(const AnyElement& tree, const TextStyle& inherited, TextSystem& text_system,
                   std::chrono::steady_clock::time_point until,
                   std::vector<HeldText>* held = nullptr);

}  // namespace ui
