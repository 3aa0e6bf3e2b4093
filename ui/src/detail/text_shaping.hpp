#pragma once
// Shaping with Qt: a chunk of text laid out as one unwrapped line, with the x of every
// character, the places where a wrapped line may start, and the glyphs to paint it with.

#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/src/text_system.hpp"

namespace ui::detail {

class QtFonts;

struct RunMetrics {
    float underline_position = 1;  // below the baseline
    float strike_position = 3;     // above the baseline
    float line_width = 1;
};

// Glyphs of one run on one line: the run's x extent in paragraph coordinates, and the glyph
// runs of the shaped chunk they belong to, drawn `glyph_x` further right with that chunk's
// baseline `qt_ascent` below their origin.
struct GlyphSegment {
    std::size_t run = 0;  // index into the caller's runs
    float x0 = 0, x1 = 0;
    float glyph_x = 0;
    float qt_ascent = 0;
    RunMetrics metrics;
    QList<QGlyphRun> glyphs;
};

// A chunk of text shaped without wrapping in one Qt layout: a short paragraph, or a chunk of
// a long one. Its runs are numbered from 0; the caller's run numbers are the paragraph's.
struct ShapedChunk {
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
    std::vector<GlyphSegment> segments;  // the whole chunk
    std::unique_ptr<QTextLayout> layout;

    // The offset `to` moved back over trailing white space (not before `from`).
    [[nodiscard]] std::uint32_t trim_end(std::uint32_t from, std::uint32_t to) const;
    // Segments numbered by this chunk's runs, in its own coordinates.
    [[nodiscard]] std::vector<GlyphSegment> segments_between(std::uint32_t from,
                                                             std::uint32_t to) const;
};

// Shapes `text` in the fonts of `runs`, which cover it exactly.
[[nodiscard]] std::shared_ptr<ShapedChunk> shape_chunk(std::string_view text, float size,
                                                       std::span<const TextRun> runs,
                                                       QtFonts& fonts);

}  // namespace ui::detail
