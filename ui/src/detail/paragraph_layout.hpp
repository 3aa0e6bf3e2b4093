#pragma once
// A paragraph (text without line breaks) shaped without wrapping, as the shaped chunks it is made
// of: where a wrapped line may start and the x of each such place, so that wrapping it at a
// width looks at no character; and a text's paragraphs wrapped at a width, the lines getting
// their glyphs only when they are painted.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/src/detail/text_shaping.hpp"
#include "ui/src/text_system.hpp"

namespace ui::detail {

// A paragraph (text without line breaks) shaped without wrapping, in one chunk or several.
struct Paragraph {
    struct Chunk {
        std::shared_ptr<const ShapedChunk> shaped;
        std::vector<std::size_t> run_ids;  // the caller's run for each run of the chunk
        std::uint32_t u16 = 0;             // where the chunk starts in the paragraph
        std::size_t byte = 0;
        float x = 0;
    };
    std::string text;
    float font_size = 0;
    float width = 0;
    float ascent = 0;  // the largest of the chunks'
    float descent = 0;
    std::uint32_t u16_size = 0;
    std::vector<Chunk> chunks;  // at least one, in text order
    // UTF-16 offsets where a wrapped line may start, ascending, ending at u16_size.
    std::vector<std::uint32_t> breaks;
    // For each break: its x, and where the text before it ends once the white space before it
    // is left out (over as many chunks as are white space only), with that end's x. So the
    // width of a line between two breaks is a subtraction, and wrapping a long paragraph
    // looks at no character.
    std::vector<float> break_x;
    std::vector<std::uint32_t> break_end;
    std::vector<float> break_end_x;
    float widest_word = 0;  // the widest word (from break to break), trailing spaces left out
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
        return width_to_break(line_start(k), line_start_x(k), j);
    }
    // The same for a line that starts at `from` (x `from_x`), a break or inside a word.
    [[nodiscard]] float width_to_break(std::uint32_t from, float from_x, std::size_t j) const {
        return break_end[j] > from ? break_end_x[j] - from_x : 0.f;
    }
    // Where a word from `from` (x `from_x`) to `to` that is wider than `width` is cut: the last
    // character boundary within the width, or after the first character when none is; `to`
    // when the word is one character, or when it runs from right to left.
    [[nodiscard]] std::uint32_t cut_in_word(std::uint32_t from, float from_x, float width,
                                            std::uint32_t to) const;

    [[nodiscard]] const Chunk& chunk_at_u16(std::uint32_t u16) const;
    [[nodiscard]] float x_at(std::uint32_t u16) const;
    // The offset `to` moved back over trailing white space (not before `from`).
    [[nodiscard]] std::uint32_t trim_end(std::uint32_t from, std::uint32_t to) const;
    // Width of UTF-16 units `from` to `to`, without trailing white space.
    [[nodiscard]] float trimmed_width(std::uint32_t from, std::uint32_t to) const;
    // The last offset whose x is at or left of `x` (0 when none is), for left-to-right text.
    [[nodiscard]] std::uint32_t u16_at_x(float x) const;
    // Segments numbered by the caller's runs, in paragraph coordinates.
    [[nodiscard]] std::vector<GlyphSegment> segments_between(std::uint32_t from,
                                                             std::uint32_t to) const;

    // For ShapedLine: positions by byte offset, and every character of the paragraph.
    [[nodiscard]] float x_for_byte(std::size_t byte) const;
    [[nodiscard]] std::size_t closest_byte_for_x(float x) const;
    [[nodiscard]] std::span<const ShapedGlyph> glyphs() const;

    // While the paragraph is made, chunk after chunk: appends `chunk`, placed after the last, and
    // its breaks, its end among them when `keeps_end` (a line may break there, or the
    // paragraph ends there). Where the chunk does not begin at a break, the white space before
    // its first break may reach into the chunks before. Once all chunks are in, measure_words()
    // finds the widest word and the lines at width 0.
    void add_chunk(Chunk chunk, bool begins_at_break, bool keeps_end);
    void measure_words();

  private:
    // Whether a line may begin at `u16` inside a word.
    [[nodiscard]] bool starts_character(std::uint32_t u16) const;
    void add_break(const ShapedChunk& shaped, std::size_t k, bool begins_at_break);

    mutable std::vector<ShapedGlyph> joined_glyphs_;  // of several chunks, made when asked for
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
    // Those of it between x positions `left` and `right` (line coordinates, from its
    // start), for a line far wider than what is seen of it; made anew for every call.
    [[nodiscard]] std::vector<GlyphSegment> segments_within(std::size_t i, float left,
                                                            float right) const;

  private:
    mutable std::unordered_map<std::size_t, std::vector<GlyphSegment>> segments_;
};

// Calls f(from, to, x0, width) for each line of the paragraph wrapped at `wrap_width` (not at
// all when negative): a line ends at the last break that fits, or at the paragraph's end when
// the rest fits. The widths grow with the break, so the last one that fits is found by doubling
// steps and halving. A word wider than the line is cut between characters, as much of it on
// each line as fits; but not at width 0, the narrowest measure, where each word keeps a line
// of its own and the text is as wide as its widest word.
template <class F>
void for_each_line(const Paragraph& para, float wrap_width, F&& f) {
    const std::size_t last = para.breaks.size() - 1;
    std::size_t k = 0;  // breaks before the line's start
    // Where the line starts: line_start(k), or inside the word that the line before cut.
    std::uint32_t start = 0;
    float start_x = 0;
    do {
        std::size_t end = last;
        if (wrap_width >= 0 && para.width_to_break(start, start_x, last) > wrap_width) {
            const auto fits = [&](std::size_t j) {
                return para.width_to_break(start, start_x, j) <= wrap_width;
            };
            end = k;
            const bool first_fits = fits(k);
            if (!first_fits && wrap_width > 0) {
                const std::uint32_t cut =
                    para.cut_in_word(start, start_x, wrap_width, para.break_end[k]);
                if (cut < para.break_end[k]) {
                    const float cut_x = para.x_at(cut);
                    f(start, cut, start_x, cut_x - start_x);
                    start = cut;
                    start_x = cut_x;
                    continue;
                }
            }
            if (first_fits) {
                std::size_t step = 1, beyond = last;
                for (std::size_t probe = k + 1; probe < last; probe = end + step) {
                    if (!fits(probe)) {
                        beyond = probe;
                        break;
                    }
                    end = probe;
                    step *= 2;
                }
                while (beyond - end > 1) {
                    const std::size_t mid = end + (beyond - end) / 2;
                    if (fits(mid)) {
                        end = mid;
                    } else {
                        beyond = mid;
                    }
                }
            }
        }
        f(start, para.breaks[end], start_x, para.width_to_break(start, start_x, end));
        k = end + 1;
        start = para.line_start(k);
        start_x = para.line_start_x(k);
    } while (k <= last);
}

}  // namespace ui::detail
