#pragma once
// The text system's caches. A paragraph is shaped once as one unwrapped line; wrapping picks
// line breaks from its character positions without shaping again. A long paragraph is shaped
// in chunks of at most a few thousand bytes, cut where a line may break and chosen by their
// content, so that an edit shapes again only the chunk it touched: every chunk is cached by its
// text, size and fonts. Shaped chunks, paragraphs, wrapped texts and their sizes are kept
// while the frames use them, and paragraphs prepared ahead of the frames also while their
// preparer holds them; the glyphs of single characters and the widths of short texts,
// while there are not too many.

#include <QFont>
#include <QString>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/src/detail/generations.hpp"
#include "ui/src/detail/glyph_faces.hpp"
#include "ui/src/detail/paragraph_layout.hpp"
#include "ui/src/detail/text_digest.hpp"
#include "ui/src/detail/text_fonts.hpp"
#include "ui/src/detail/text_runs.hpp"
#include "ui/src/detail/text_shaping.hpp"
#include "ui/src/text_system.hpp"

namespace ui::detail {

// Whether a shaped text is kept in the caches for later calls, or wanted only by the caller (who
// measures it once: kept, the shapes of a whole document's lines would fill the memory).
// WhileHeld: kept, and found again while the caller holds the shape (work done ahead of the
// frames that will show it, which may not reach it again before the caches let it go).
enum class Keep : std::uint8_t { ForLater, OnlyNow, WhileHeld };

class TextSystemImpl {
  public:
    std::expected<void, std::string> add_fonts(std::span<const std::span<const std::uint8_t>> fonts,
                                               QtFonts::Lifetime lifetime);
    [[nodiscard]] std::vector<std::string> families() const;
    [[nodiscard]] QString resolve_family(std::string_view family);
    [[nodiscard]] const QFont& font(const Font& f, float size);

    // Runs are taken as given (ids are their indices) after the text is covered.
    [[nodiscard]] std::shared_ptr<const Paragraph> line(std::string_view text, float size,
                                                        std::span<const TextRun> runs,
                                                        Keep keep = Keep::ForLater);
    // wrap_width < 0: no wrapping. A caller that knows the text's digest passes it.
    [[nodiscard]] std::shared_ptr<const TextLayout> wrapped(std::string_view text, float size,
                                                            std::span<const TextRun> runs,
                                                            float wrap_width,
                                                            const TextDigest* digest = nullptr);
    // The width of line(): kept apart from the shapes, for as long as there is room, for
    // measuring the same short texts (words, single characters) again and again.
    [[nodiscard]] float line_width(std::string_view text, float size,
                                   std::span<const TextRun> runs);
    static constexpr std::size_t kMaxLineWidths = 1 << 17;
    // Shapes the text's paragraphs as measure() and wrapped() do, for their later calls; they are
    // found again while `held` (when given) holds them.
    void prepare(std::string_view text, float size, std::span<const TextRun> runs,
                 std::vector<std::shared_ptr<const void>>* held = nullptr);
    // The size wrapped() would give, without making its lines: for measuring passes, which
    // may wrap a long text at widths (the narrowest of all) at which it is never drawn.
    struct Extent {
        float width = 0;
        std::size_t lines = 0;
    };
    [[nodiscard]] Extent measure(std::string_view text, float size, std::span<const TextRun> runs,
                                 float wrap_width, const TextDigest* digest = nullptr);

    // One character shaped alone and ready to paint, as formulas paint their glyphs. Glyphs are
    // kept whether or not a frame paints them, for the same few recur in every formula: up to
    // kMaxGlyphs of them, all let go when there are more.
    struct Glyph {
        std::vector<GlyphSegment> segments;
        float ascent = 0;
        float descent = 0;
    };
    static constexpr std::size_t kMaxGlyphs = 16384;
    [[nodiscard]] const Glyph& glyph(const Font& font, char32_t code_point, float size);
    // The same for a character of a face that stands for a font request.
    [[nodiscard]] const Glyph& glyph(GlyphFace face, char32_t code_point, float size);
    [[nodiscard]] GlyphFaces& faces() { return faces_; }
    [[nodiscard]] std::uint64_t id() const { return id_; }

    // Entries not used since the previous call are dropped (large sets of them retired).
    void end_frame();
    [[nodiscard]] bool has_retired() const {
        return !chunks_.retired.empty() || !paragraphs_.retired.empty() ||
               !wrapped_.retired.empty() || !extents_.retired.empty();
    }
    // Frees retired entries for about `budget`; returns whether any are left.
    bool release_retired(std::chrono::microseconds budget);

    // Counters for tests: chunks of text shaped so far (a short paragraph is one).
    [[nodiscard]] std::uint64_t shaped_count() const { return shaped_; }

  private:
    std::shared_ptr<const Paragraph> paragraph(std::string_view text, float size,
                                               const CoveredRuns& runs, const TextDigest* digest,
                                               Keep keep);
    std::shared_ptr<const ShapedChunk> shaped_chunk(std::string_view text, float size,
                                                    std::span<const TextRun> runs,
                                                    bool of_long_paragraph, Keep keep);
    // Calls on_paragraph(index, paragraph) for each paragraph of the text, in order.
    template <class OnParagraph>
    void for_each_paragraph(std::string_view text, float size, std::span<const TextRun> runs,
                            const TextDigest* digest, OnParagraph&& on_paragraph,
                            Keep keep = Keep::ForLater);

    // Shaped glyphs by face, size and character.
    struct GlyphKey {
        std::uint32_t face = 0;
        float size = 0;
        char32_t code_point = 0;
        friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& k) const;
    };
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
    GlyphFaces faces_;
    const std::uint64_t id_ = next_id();
    static std::uint64_t next_id();

    Generations<std::shared_ptr<const ShapedChunk>> chunks_;
    // Chunks of long paragraphs by key, for as long as some layout holds them.
    HeldElsewhere<ShapedChunk> held_chunks_;
    Generations<std::shared_ptr<const Paragraph>> paragraphs_;
    HeldElsewhere<Paragraph> held_paragraphs_;
    Generations<std::shared_ptr<const TextLayout>> wrapped_;
    Generations<Extent> extents_;
    std::unordered_map<std::string, float> line_widths_;
    QtFonts fonts_;
    std::uint64_t shaped_ = 0;
};

}  // namespace ui::detail
