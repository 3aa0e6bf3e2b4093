/*
 * Implements ShapedLine, TextSystem and the free prepare_texts functions. A ShapedLine is a shared
 * pointer to a detail::Paragraph plus a copy of the runs it was shaped with; its queries read that
 * layout and fall back to zero or empty when there is none. TextSystem forwards font registration,
 * shaping, caching and glyph faces to its TextSystemImpl. prepare_texts walks an element tree
 * depth-first, passing down the refined text style and shaping each text element, and can stop at
 * a deadline so that a later call resumes.
 */
#include "ui/src/text_system.hpp"

#include <QPainter>
#include <algorithm>

#include "ui/src/detail/text_paint.hpp"
#include "ui/src/detail/text_system_impl.hpp"
#include "ui/src/detail/window_state.hpp"
#include "ui/src/element.hpp"
#include "ui/src/window.hpp"

namespace ui {

// A default-constructed ShapedLine has no layout, so this accessor and the ones after it return 0
// or empty instead of dereferencing null.
float ShapedLine::width() const {
    return layout_ ? layout_->width : 0.f;
}
float ShapedLine::ascent() const {
    return layout_ ? layout_->ascent : 0.f;
}
float ShapedLine::descent() const {
    return layout_ ? layout_->descent : 0.f;
}
float ShapedLine::font_size() const {
    return layout_ ? layout_->font_size : 0.f;
}
std::size_t ShapedLine::len() const {
    return layout_ ? layout_->text.size() : 0;
}
std::string_view ShapedLine::text() const {
    return layout_ ? std::string_view(layout_->text) : std::string_view();
}

std::span<const ShapedGlyph> ShapedLine::glyphs() const {
    if (!layout_) return {};
    return layout_->glyphs();
}

float ShapedLine::x_for_index(std::size_t byte_index) const {
    if (!layout_) return 0.f;
    return layout_->x_for_byte(byte_index);
}

std::size_t ShapedLine::closest_index_for_x(float x) const {
    if (!layout_) return 0;
    return layout_->closest_byte_for_x(x);
}

// The layout works in UTF-16 units, so an empty line returns 0 before any cut is computed.
std::size_t ShapedLine::cut_in_word(float width) const {
    if (!layout_ || layout_->u16_size == 0) return 0;
    const std::uint32_t cut = layout_->cut_in_word(0, 0, width, layout_->u16_size);
    // The UTF-16 cut is turned back into a byte offset through the chunk holding it. For example,
    // if a chunk starts at u16 10 and byte 12, a cut at 13 reads byte_of_u16[3] and adds 12. The
    // local index is clamped to the table's last entry so the lookup stays in range.
    const detail::Paragraph::Chunk& chunk = layout_->chunk_at_u16(cut);
    const auto local = std::min<std::size_t>(cut - chunk.u16, chunk.shaped->byte_of_u16.size() - 1);
    return chunk.byte + chunk.shaped->byte_of_u16[local];
}

void ShapedLine::paint(Point origin, float line_height, Window& window) const {
    if (!layout_) return;
    QPainter* painter = window.state().painter();
    if (!painter) return;
    // Centres ascent plus descent in the line height. With line_height 20, ascent 12 and descent
    // 4, the baseline is origin.y + 2 + 12 = origin.y + 14.
    float baseline =
        origin.y + (line_height - layout_->ascent - layout_->descent) / 2 + layout_->ascent;
    detail::paint_segments(*painter, layout_->segments_between(0, layout_->u16_size), 0.f, origin.x,
                           baseline, origin.y, line_height, runs_);
}

std::expected<void, std::string> TextSystem::add_fonts(
    std::span<const std::span<const std::uint8_t>> fonts) {
    // Lifetime::Call is the case where the header says the bytes are copied; add_static_fonts
    // passes Process so the bytes are read in place.
    return impl_->add_fonts(fonts, detail::QtFonts::Lifetime::Call);
}

std::expected<void, std::string> TextSystem::add_static_fonts(
    std::span<const std::span<const std::uint8_t>> fonts) {
    return impl_->add_fonts(fonts, detail::QtFonts::Lifetime::Process);
}

std::vector<std::string> TextSystem::all_font_names() const {
    return impl_->families();
}

std::string TextSystem::resolve_family(std::string_view family) const {
    return impl_->resolve_family(family).toStdString();
}

ShapedLine TextSystem::shape_line_once(std::string_view text, float font_size,
                                       std::span<const TextRun> runs) {
    ShapedLine line;
    // Keep::OnlyNow is the only difference from shape_line: the result is not stored for later
    // calls.
    line.layout_ = impl_->line(text, font_size, runs, detail::Keep::OnlyNow);
    line.runs_.assign(runs.begin(), runs.end());
    return line;
}

float TextSystem::line_width(std::string_view text, float font_size,
                             std::span<const TextRun> runs) {
    return impl_->line_width(text, font_size, runs);
}

void TextSystem::prepare(std::string_view text, float font_size, std::span<const TextRun> runs,
                         std::vector<HeldText>* held) {
    impl_->prepare(text, font_size, runs, held);
}

void TextSystem::prepare_glyph(const Font& font, char32_t code_point, float font_size) {
    (void)impl_->glyph(font, code_point, font_size);
}

std::uint64_t TextSystem::id() const {
    return impl_->id();
}

std::optional<GlyphFace> TextSystem::add_face(std::span<const std::uint8_t> bytes) {
    return impl_->faces().add(bytes);
}

GlyphFace TextSystem::add_face(const Font& font) {
    return impl_->faces().add(font);
}

std::optional<FaceGlyph> TextSystem::face_glyph(GlyphFace face, char32_t code_point) {
    const std::optional<std::uint32_t> index = impl_->faces().glyph_index(face, code_point);
    if (!index) return std::nullopt;
    return FaceGlyph{face, *index};
}

void TextSystem::prepare_glyph(FaceGlyph glyph, float font_size) {
    detail::GlyphFaces& faces = impl_->faces();
    // If faces.request accepts the face, the glyph itself is made through impl_->glyph. Otherwise
    // only the face's data at this size is made.
    if (faces.request(glyph.face)) {
        (void)impl_->glyph(glyph.face, glyph.glyph, font_size);
    } else {
        (void)faces.at_size(glyph.face, font_size);
    }
}

namespace {

// Prepares the texts of a tree in order, until a deadline if it has one: a text not prepared
// before at least each time, so that preparing the tree again gets further.
class TextPreparer {
  public:
    TextPreparer(TextSystem& text_system,
                 std::optional<std::chrono::steady_clock::time_point> until,
                 std::vector<HeldText>* held)
        : text_system_(text_system), until_(until), held_(held) {}

    // Whether every text of the tree was prepared.
    bool visit(const AnyElement& tree, const TextStyle& inherited) {
        const detail::ElementData& n = *tree.data();
        // Hidden elements are not laid out.
        if (n.style.display == Display::None) return true;
        // The style is copied and refined per element, so siblings don't see each other's
        // refinements and children inherit this element's.
        TextStyle style = inherited;
        style.refine(n.style.text);
        if (n.kind == detail::ElementKind::Text || n.kind == detail::ElementKind::StyledText) {
            // Once a text has used up the deadline, the next text element ends the walk with
            // false. Elements with no text in between are still visited.
            if (out_of_time_) return false;
            // Comparing shaped counts tells whether this text was a cache hit or needed new
            // shaping.
            const std::uint64_t shaped_before = text_system_.impl().shaped_count();
            prepare(n, style);
            // Only a text that needed shaping counts as the turn's one: texts prepared before
            // are looked up, and a turn that only got through them would never get further.
            out_of_time_ = until_ && text_system_.impl().shaped_count() != shaped_before &&
                           std::chrono::steady_clock::now() >= *until_;
        }
        // A false from any child is passed straight up, so the walk stops at the first text it
        // couldn't reach.
        for (const AnyElement& child : n.children) {
            if (!visit(child, style)) return false;
        }
        return true;
    }

  private:
    // A StyledText keeps its own runs. A plain Text gets one run covering all its bytes, built
    // from the inherited style, just as layout would shape it.
    void prepare(const detail::ElementData& n, const TextStyle& style) {
        if (n.kind == detail::ElementKind::StyledText) {
            text_system_.prepare(n.text, style.font_size, n.runs, held_);
            return;
        }
        TextRun run;
        run.len = n.text.size();
        run.font = Font{style.font_family, style.font_weight, style.font_style};
        run.color = style.color;
        text_system_.prepare(n.text, style.font_size, std::span<const TextRun>(&run, 1), held_);
    }

    TextSystem& text_system_;
    std::optional<std::chrono::steady_clock::time_point> until_;
    std::vector<HeldText>* held_;
    bool out_of_time_ = false;
};

}  // namespace

void prepare_texts(const AnyElement& tree, const TextStyle& inherited, TextSystem& text_system) {
    // With no deadline, every text is prepared, so the result is always true and is ignored.
    TextPreparer(text_system, std::nullopt, nullptr).visit(tree, inherited);
}

bool prepare_texts(const AnyElement& tree, const TextStyle& inherited, TextSystem& text_system,
                   std::chrono::steady_clock::time_point until, std::vector<HeldText>* held) {
    return TextPreparer(text_system, until, held).visit(tree, inherited);
}

ShapedLine TextSystem::shape_line(std::string_view text, float font_size,
                                  std::span<const TextRun> runs) {
    ShapedLine line;
    // Unlike shape_line_once, this uses impl_->line's default keep mode, so the shape stays cached
    // for later calls.
    line.layout_ = impl_->line(text, font_size, runs);
    line.runs_.assign(runs.begin(), runs.end());
    return line;
}

}  // namespace ui
