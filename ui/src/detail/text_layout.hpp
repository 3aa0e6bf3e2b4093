#pragma once
// Shaping with Qt: a paragraph is shaped once as one unwrapped line (cached by
// text, size and fonts); wrapping picks line breaks from its character
// positions without shaping again.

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

#include "ui/src/text_system.hpp"

class QPainter;

namespace ui::detail {

// Glyphs of one run on one line, with the run's x extent (line coordinates).
struct GlyphSegment {
    std::size_t run = 0;  // index into the caller's runs
    float x0 = 0, x1 = 0;
    QList<QGlyphRun> glyphs;
};

struct RunMetrics {
    float underline_position = 1;  // below the baseline
    float strike_position = 3;     // above the baseline
    float line_width = 1;
};

// One paragraph shaped without wrapping.
struct LineLayout {
    std::string text;
    QString qtext;
    float font_size = 0;
    float width = 0;   // advance of the whole text, trailing spaces included
    float ascent = 0;  // of the run fonts
    float descent = 0;
    float qt_ascent =
        0;  // of the laid-out line (fallback fonts included): where glyph runs put the baseline
    std::vector<std::uint32_t> u16_of_byte;  // text.size() + 1 entries
    std::vector<std::uint32_t> byte_of_u16;  // qtext.size() + 1 entries
    std::vector<float> x_of_u16;             // qtext.size() + 1 entries
    std::vector<ShapedGlyph> glyphs;
    std::vector<std::size_t> run_ids;  // caller's run index per local run
    std::vector<std::pair<std::uint32_t, std::uint32_t>> run_ranges;  // UTF-16 range per local run
    std::vector<RunMetrics> run_metrics;
    std::vector<std::uint32_t>
        breaks;  // UTF-16 offsets where a wrapped line may start, ascending, ending at size
    std::vector<GlyphSegment> segments;  // the whole line
    std::unique_ptr<QTextLayout> layout;

    [[nodiscard]] std::vector<GlyphSegment> segments_between(std::uint32_t from,
                                                             std::uint32_t to) const;
    // The offset `to` moved back over trailing white space (not before `from`).
    [[nodiscard]] std::uint32_t trim_end(std::uint32_t from, std::uint32_t to) const;
};

// The text of an element: paragraphs split at "\n", wrapped at a width.
struct TextLayout {
    struct Line {
        std::shared_ptr<const LineLayout> paragraph;
        std::uint32_t from = 0, to = 0;  // UTF-16 range in the paragraph
        float x0 = 0;                    // paragraph x where the line starts
        float width = 0;                 // without trailing white space
        std::vector<GlyphSegment> segments;
    };
    std::vector<Line> lines;
    float width = 0;
    float min_content_width = 0;
    float max_content_width = 0;
    float ascent = 0;
    float descent = 0;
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
    [[nodiscard]] std::shared_ptr<const LineLayout> line(std::string_view text, float size,
                                                         std::span<const TextRun> runs);
    // wrap_width < 0: no wrapping.
    [[nodiscard]] std::shared_ptr<const TextLayout> wrapped(std::string_view text, float size,
                                                            std::span<const TextRun> runs,
                                                            float wrap_width);
    // Entries not used since the previous call are dropped (large sets of them retired).
    void end_frame();
    [[nodiscard]] bool has_retired() const {
        return !lines_.retired.empty() || !wrapped_.retired.empty();
    }
    // Frees retired entries for about `budget`; returns whether any are left.
    bool release_retired(std::chrono::microseconds budget);

    // Counters for tests: paragraphs shaped so far.
    [[nodiscard]] std::uint64_t shaped_count() const { return shaped_; }

  private:
    std::shared_ptr<const LineLayout> line_with_ids(std::string_view text, float size,
                                                    std::span<const TextRun> runs,
                                                    std::span<const std::size_t> ids);
    std::shared_ptr<LineLayout> shape(std::string_view text, float size,
                                      std::span<const TextRun> runs,
                                      std::span<const std::size_t> ids);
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

    Generations<std::shared_ptr<const LineLayout>> lines_;
    Generations<std::shared_ptr<const TextLayout>> wrapped_;
    std::unordered_map<std::string, QFont> fonts_;
    QString system_ui_family_;
    QString mono_family_;
    std::uint64_t shaped_ = 0;
};

// Paints glyph segments with the runs' colours and decorations; `origin` is
// where the line's x0 goes and `baseline` the baseline's y.
void paint_segments(QPainter& painter, const LineLayout& paragraph,
                    const std::vector<GlyphSegment>& segments, float x0, float origin_x,
                    float baseline, float line_top, float line_height,
                    std::span<const TextRun> runs);

}  // namespace ui::detail
