#pragma once
// Shaping with Qt. A paragraph is shaped once as one unwrapped line; wrapping picks line breaks
// from its character positions without shaping again. A long paragraph is shaped in parts of a
// few hundred characters, cut where a line may break and chosen by their content, so that an
// edit shapes again only the part it touched: every part is cached by its text, size and fonts.
// Wrapped lines get their glyphs only when they are painted.

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/src/detail/text_digest.hpp"
#include "ui/src/text_system.hpp"

class QPainter;

namespace ui::detail {

struct RunMetrics {
    float underline_position = 1;  // below the baseline
    float strike_position = 3;     // above the baseline
    float line_width = 1;
};

// Glyphs of one run on one line: the run's x extent in paragraph coordinates, and the glyph
// runs of the shaped stretch they belong to, drawn `glyph_x` further right with that stretch's
// baseline `qt_ascent` below their origin.
struct GlyphSegment {
    std::size_t run = 0;  // index into the caller's runs
    float x0 = 0, x1 = 0;
    float glyph_x = 0;
    float qt_ascent = 0;
    RunMetrics metrics;
    QList<QGlyphRun> glyphs;
};

// A stretch of text shaped without wrapping in one Qt layout: a short paragraph, or a part of
// a long one. Its runs are numbered from 0; the caller's run numbers are the paragraph's.
struct ShapedStretch {
    std::string text;
    QString qtext;
    float font_size = 0;
    float width = 0;   // advance of the whole text, trailing spaces included
    float ascent = 0;  // of the run fonts
    float descent = 0;
    // Of the laid-out line (fallback fonts included): where glyph runs put the baseline.
    float qt_ascent = 0;
    std::vector<std::uint32_t> u16_of_byte;  // text.size() + 1 entries
    std::vector<std::uint32_t> byte_of_u16;  // qtext.size() + 1 entries
    std::vector<float> x_of_u16;             // qtext.size() + 1 entries
    std::vector<ShapedGlyph> glyphs;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> run_ranges;  // UTF-16 range per run
    std::vector<RunMetrics> run_metrics;
    // UTF-16 offsets where a wrapped line may start, ascending, ending at the size.
    std::vector<std::uint32_t> breaks;
    // Its breaks' x, and where the text before each ends without the white space before it
    // (and that end's x); 0 where only white space lies between a break and the start.
    std::vector<float> break_x;
    std::vector<std::uint32_t> break_end;
    std::vector<float> break_end_x;
    std::vector<GlyphSegment> segments;  // the whole stretch
    std::unique_ptr<QTextLayout> layout;

    // The offset `to` moved back over trailing white space (not before `from`).
    [[nodiscard]] std::uint32_t trim_end(std::uint32_t from, std::uint32_t to) const;
    // Segments numbered by this stretch's runs, in its own coordinates.
    [[nodiscard]] std::vector<GlyphSegment> segments_between(std::uint32_t from,
                                                             std::uint32_t to) const;
};

// A paragraph (text without line breaks) shaped without wrapping, in one part or several.
struct Paragraph {
    struct Part {
        std::shared_ptr<const ShapedStretch> shaped;
        std::vector<std::size_t> run_ids;  // the caller's run for each run of the stretch
        std::uint32_t u16 = 0;             // where the part starts in the paragraph
        std::size_t byte = 0;
        float x = 0;
    };
    std::string text;
    float font_size = 0;
    float width = 0;
    float ascent = 0;  // the largest of the parts'
    float descent = 0;
    std::uint32_t u16_size = 0;
    std::vector<Part> parts;  // at least one, in text order
    // UTF-16 offsets where a wrapped line may start, ascending, ending at u16_size.
    std::vector<std::uint32_t> breaks;
    // For each break: its x, and where the text before it ends once the white space before it
    // is left out (over as many pieces as are white space only), with that end's x. So the
    // width of a line between two breaks is a subtraction, and wrapping a long paragraph
    // looks at no character.
    std::vector<float> break_x;
    std::vector<std::uint32_t> break_end;
    std::vector<float> break_end_x;
    float widest_piece = 0;  // the widest stretch between two breaks, trailing spaces left out
    // How many lines it has wrapped at width 0, which measuring for the narrowest width asks
    // of every text: a line per word.
    std::size_t lines_at_zero = 1;

    // Where a line that follows `k` breaks starts (k = 0: the paragraph's start), and its x.
    [[nodiscard]] std::uint32_t line_start(std::size_t k) const {
        return k == 0 ? 0 : breaks[k - 1];
    }
    [[nodiscard]] float line_start_x(std::size_t k) const { return k == 0 ? 0 : break_x[k - 1]; }
    // The width of the line from line_start(k) to breaks[j], trailing white space left out.
    [[nodiscard]] float line_width(std::size_t k, std::size_t j) const {
        return break_end[j] > line_start(k) ? break_end_x[j] - line_start_x(k) : 0.f;
    }

    [[nodiscard]] const Part& part_at_u16(std::uint32_t u16) const;
    [[nodiscard]] float x_at(std::uint32_t u16) const;
    // The offset `to` moved back over trailing white space (not before `from`).
    [[nodiscard]] std::uint32_t trim_end(std::uint32_t from, std::uint32_t to) const;
    // Width of UTF-16 units `from` to `to`, without trailing white space.
    [[nodiscard]] float piece_width(std::uint32_t from, std::uint32_t to) const;
    // The last offset whose x is at or left of `x` (0 when none is), for left-to-right text.
    [[nodiscard]] std::uint32_t u16_at_x(float x) const;
    // Segments numbered by the caller's runs, in paragraph coordinates.
    [[nodiscard]] std::vector<GlyphSegment> segments_between(std::uint32_t from,
                                                             std::uint32_t to) const;

    // For ShapedLine: positions by byte offset, and every character of the paragraph.
    [[nodiscard]] float x_for_byte(std::size_t byte) const;
    [[nodiscard]] std::size_t closest_byte_for_x(float x) const;
    [[nodiscard]] std::span<const ShapedGlyph> glyphs() const;

  private:
    mutable std::vector<ShapedGlyph> joined_glyphs_;  // of several parts, made when asked for
};

// The text of an element: paragraphs split at "\n", wrapped at a width.
struct TextLayout {
    struct Line {
        std::uint32_t paragraph = 0;     // index into paragraphs
        std::uint32_t from = 0, to = 0;  // UTF-16 range in the paragraph
        float x0 = 0;                    // paragraph x where the line starts
        float width = 0;                 // without trailing white space
    };
    std::vector<std::shared_ptr<const Paragraph>> paragraphs;
    std::vector<Line> lines;
    float width = 0;
    float min_content_width = 0;
    float max_content_width = 0;
    float ascent = 0;
    float descent = 0;

    // The glyphs of line `i`, made the first time they are asked for (when it is painted).
    [[nodiscard]] const std::vector<GlyphSegment>& segments(std::size_t i) const;
    // Those of its part between x positions `left` and `right` (line coordinates, from its
    // start), for a line far wider than what is seen of it; made anew for every call.
    [[nodiscard]] std::vector<GlyphSegment> segments_within(std::size_t i, float left,
                                                            float right) const;

  private:
    mutable std::unordered_map<std::size_t, std::vector<GlyphSegment>> segments_;
};

// Whether a shaped text is kept in the caches for later calls, or wanted only by the caller (who
// measures it once: kept, the shapes of a whole document's lines would fill the memory).
enum class Keep : std::uint8_t { ForLater, OnlyNow };

// Runs that cover a text exactly, with the caller's index of each.
struct CoveredRuns {
    std::vector<TextRun> runs;
    std::vector<std::size_t> ids;
};

class TextSystemImpl {
  public:
    TextSystemImpl();

    std::expected<void, std::string> add_fonts(
        std::span<const std::span<const std::uint8_t>> fonts);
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
    // Shapes the text's paragraphs as measure() and wrapped() do, for their later calls.
    void prepare(std::string_view text, float size, std::span<const TextRun> runs);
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

    // Entries not used since the previous call are dropped (large sets of them retired).
    void end_frame();
    [[nodiscard]] bool has_retired() const {
        return !stretches_.retired.empty() || !paragraphs_.retired.empty() ||
               !wrapped_.retired.empty() || !extents_.retired.empty();
    }
    // Frees retired entries for about `budget`; returns whether any are left.
    bool release_retired(std::chrono::microseconds budget);

    // Counters for tests: stretches of text shaped so far (a short paragraph is one).
    [[nodiscard]] std::uint64_t shaped_count() const { return shaped_; }

  private:
    std::shared_ptr<const Paragraph> paragraph(std::string_view text, float size,
                                               const CoveredRuns& runs, const TextDigest* digest,
                                               Keep keep);
    std::shared_ptr<const ShapedStretch> stretch(std::string_view text, float size,
                                                 std::span<const TextRun> runs, bool part_of_long,
                                                 Keep keep);
    std::shared_ptr<ShapedStretch> shape(std::string_view text, float size,
                                         std::span<const TextRun> runs);
    void hold(const std::string& key, const std::shared_ptr<const ShapedStretch>& stretch);
    // Calls on_paragraph(index, paragraph) for each paragraph of the text, in order.
    template <class OnParagraph>
    void for_each_paragraph(std::string_view text, float size, std::span<const TextRun> runs,
                            const TextDigest* digest, OnParagraph&& on_paragraph);
    void refresh_aliases();

    // Entries used this frame and the frame before. A generation that goes out of use is
    // not destroyed on the spot when it is large: a long document's first layout shapes
    // thousands of lines, and freeing them all at once would stall the frame that happens to
    // end their life. Such generations are retired and released a slice at a time.
    template <class V>
    struct Generations {
        using Map = std::unordered_map<std::string, V>;
        static constexpr std::size_t kFreeAtOnce = 64;
        Map current, previous;
        std::vector<Map> retired;
        V* find(const std::string& key) {
            if (auto it = current.find(key); it != current.end()) return &it->second;
            if (auto it = previous.find(key); it != previous.end()) {
                auto [pos, _] = current.emplace(key, std::move(it->second));
                previous.erase(it);
                return &pos->second;
            }
            return nullptr;
        }
        void swap() {
            if (previous.size() > kFreeAtOnce) retired.push_back(std::move(previous));
            previous = std::move(current);
            current.clear();
        }
        // Frees up to `count` retired entries; returns whether any are left.
        bool release(std::size_t count) {
            while (count > 0 && !retired.empty()) {
                Map& oldest = retired.front();
                for (; count > 0 && !oldest.empty(); --count) oldest.erase(oldest.begin());
                if (oldest.empty()) retired.erase(retired.begin());
            }
            return !retired.empty();
        }
        void clear() {
            current.clear();
            previous.clear();
            retired.clear();
        }
    };

    // Glyphs by family, then by the rest of the font, the size and the character.
    struct GlyphKey {
        float weight = 0;
        FontStyle style = FontStyle::Normal;
        float size = 0;
        char32_t code_point = 0;
        friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& k) const;
    };
    std::unordered_map<std::string, std::unordered_map<GlyphKey, Glyph, GlyphKeyHash>> glyphs_;
    std::size_t glyph_count_ = 0;

    Generations<std::shared_ptr<const ShapedStretch>> stretches_;
    // Parts of long paragraphs by key, for as long as some layout holds them.
    std::unordered_map<std::string, std::weak_ptr<const ShapedStretch>> held_stretches_;
    std::size_t sweep_held_at_ = 1024;
    Generations<std::shared_ptr<const Paragraph>> paragraphs_;
    Generations<std::shared_ptr<const TextLayout>> wrapped_;
    Generations<Extent> extents_;
    std::unordered_map<std::string, QFont> fonts_;
    QString system_ui_family_;
    QString mono_family_;
    std::uint64_t shaped_ = 0;
};

// Paints glyph segments with the runs' colours and decorations; `origin_x` is where the line's
// x0 goes and `baseline` the baseline's y.
void paint_segments(QPainter& painter, const std::vector<GlyphSegment>& segments, float x0,
                    float origin_x, float baseline, float line_top, float line_height,
                    std::span<const TextRun> runs);

}  // namespace ui::detail
