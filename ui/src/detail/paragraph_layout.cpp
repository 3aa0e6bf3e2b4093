/*
 * Answers a paragraph's questions about offsets, x positions, white space and glyphs by finding
 * the chunk that holds a place and asking its shaped text, with the result moved by the chunk's
 * start offset, byte and x. Every lookup is a binary search over chunks, so it relies on add_chunk
 * appending them in text order, which makes u16, byte and x ascend together. add_chunk and
 * add_break build the break tables chunk by chunk, and measure_words must come after the last
 * chunk. TextLayout keeps each line's glyph segments once they are asked for.
 */
#include "ui/src/detail/paragraph_layout.hpp"

#include <QChar>
#include <algorithm>
#include <iterator>

namespace ui::detail {

namespace {

// The index of the last item whose field is at most `value`, or 0 when none is: with fields {0,
// 100, 250}, value 100 gives 1 and value 50 gives 0.
template <class T>
std::size_t last_at_or_before(const std::vector<T>& items, std::uint32_t T::*field,
                              std::uint32_t value) {
    auto it = std::upper_bound(items.begin(), items.end(), value,
                               [&](std::uint32_t v, const T& item) { return v < item.*field; });
    return it == items.begin() ? 0 : static_cast<std::size_t>(it - items.begin()) - 1;
}

}  // namespace

const Paragraph::Chunk& Paragraph::chunk_at_u16(std::uint32_t u16) const {
    return chunks[last_at_or_before(chunks, &Chunk::u16, u16)];
}

float Paragraph::x_at(std::uint32_t u16) const {
    const Chunk& chunk = chunk_at_u16(u16);
    // An offset at or past the chunk's text size reads the entry at that size, so the paragraph's
    // end maps to the last chunk's end.
    const auto local = std::min<std::uint32_t>(
        u16 - chunk.u16, static_cast<std::uint32_t>(chunk.shaped->qtext.size()));
    return chunk.x + chunk.shaped->x_of_u16[local];
}

std::uint32_t Paragraph::trim_end(std::uint32_t from, std::uint32_t to) const {
    while (to > from) {
        const Chunk& chunk = chunk_at_u16(to - 1);
        // The chunk trims only its own part of the range: `from` is clipped to the chunk's start
        // before it is made local.
        const std::uint32_t local =
            chunk.shaped->trim_end(std::max(from, chunk.u16) - chunk.u16, to - chunk.u16);
        to = chunk.u16 + local;
        // Spaces all the way back to the chunk's start: go on in the chunk before.
        if (local > 0 || chunk.u16 <= from) break;
    }
    return to;
}

namespace {

// The code point whose first UTF-16 unit is at `i` of `text`.
char32_t code_point_at(const QString& text, qsizetype i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    return c.unicode();
}

constexpr char16_t kZeroWidthJoiner = 0x200D;

}  // namespace

// Between characters as the reader sees them: not inside a surrogate pair, not before a mark
// or a joiner, which belong to the character before them, and not between a joiner and the
// pictograph it joins (what makes up one emoji).
bool Paragraph::starts_character(std::uint32_t u16) const {
    // The paragraph's two ends always count as boundaries, which keeps the lookups of `i` and `u16
    // - 1` inside the text.
    if (u16 == 0 || u16 >= u16_size) return true;
    const Chunk& chunk = chunk_at_u16(u16);
    const QString& here = chunk.shaped->qtext;
    const auto i = static_cast<qsizetype>(u16 - chunk.u16);
    // A low surrogate or a joiner belongs to the unit before it, so a cut there would split one
    // character.
    if (here.at(i).isLowSurrogate() || here.at(i) == kZeroWidthJoiner) return false;
    const char32_t c = code_point_at(here, i);
    if (QChar::isMark(c)) return false;
    // The unit before may lie in the chunk before, so it is looked up on its own.
    const Chunk& before = chunk_at_u16(u16 - 1);
    const bool after_joiner =
        before.shaped->qtext.at(static_cast<qsizetype>(u16 - 1 - before.u16)) == kZeroWidthJoiner;
    return !(after_joiner && QChar::category(c) == QChar::Symbol_Other);
}

std::uint32_t Paragraph::cut_in_word(std::uint32_t from, float from_x, float width,
                                     std::uint32_t to) const {
    // Where `to` is not right of the start (text running right to left, or zero width), the word
    // is not cut.
    if (!(x_at(to) > from_x)) return to;
    // Begins at the last offset within the width and backs off to a character start.
    std::uint32_t cut = std::min(u16_at_x(from_x + width), to);
    while (cut > from && !starts_character(cut)) --cut;
    if (cut > from) return cut;
    // Nothing fits: after the first whole character, moving on past marks, low surrogates and
    // joiners.
    cut = from + 1;
    while (cut < to && !starts_character(cut)) ++cut;
    return cut;
}

float Paragraph::trimmed_width(std::uint32_t from, std::uint32_t to) const {
    return x_at(trim_end(from, to)) - x_at(from);
}

// The last chunk starting at or left of `x`, then the last entry of its x table at or left of it:
// xs {0, 5, 12} at local x 7 gives offset 1.
std::uint32_t Paragraph::u16_at_x(float x) const {
    auto it = std::upper_bound(chunks.begin(), chunks.end(), x,
                               [](float v, const Chunk& chunk) { return v < chunk.x; });
    if (it == chunks.begin()) return 0;
    const Chunk& chunk = *std::prev(it);
    const auto& xs = chunk.shaped->x_of_u16;
    auto at = std::upper_bound(xs.begin(), xs.end(), x - chunk.x);
    const auto local = static_cast<std::uint32_t>(at - xs.begin());
    return chunk.u16 + (local == 0 ? 0 : local - 1);
}

std::vector<GlyphSegment> Paragraph::segments_between(std::uint32_t from, std::uint32_t to) const {
    std::vector<GlyphSegment> out;
    // From the chunk that holds `from` to the last chunk that starts before `to`.
    for (std::size_t i = last_at_or_before(chunks, &Chunk::u16, from);
         i < chunks.size() && chunks[i].u16 < to; ++i) {
        const Chunk& chunk = chunks[i];
        const auto size = static_cast<std::uint32_t>(chunk.shaped->qtext.size());
        const std::uint32_t a = std::max(from, chunk.u16) - chunk.u16;
        const std::uint32_t b = std::min(to - chunk.u16, size);
        // A chunk outside the range is skipped, but an empty chunk still passes and gives its own
        // segments.
        if (a >= b && size > 0) continue;
        std::vector<GlyphSegment> local =
            (a == 0 && b == size) ? chunk.shaped->segments : chunk.shaped->segments_between(a, b);
        for (GlyphSegment& seg : local) {
            // Runs are renumbered to the caller's; an index past run_ids stays as it is.
            seg.run = seg.run < chunk.run_ids.size() ? chunk.run_ids[seg.run] : seg.run;
            seg.x0 += chunk.x;
            seg.x1 += chunk.x;
            seg.glyph_x = chunk.x;
            out.push_back(std::move(seg));
        }
    }
    return out;
}

float Paragraph::x_for_byte(std::size_t byte) const {
    auto it = std::upper_bound(chunks.begin(), chunks.end(), byte,
                               [](std::size_t b, const Chunk& chunk) { return b < chunk.byte; });
    const Chunk& chunk = it == chunks.begin() ? chunks.front() : *std::prev(it);
    const auto& g = chunk.shaped->glyphs;
    auto hit =
        std::lower_bound(g.begin(), g.end(), byte - chunk.byte,
                         [](const ShapedGlyph& glyph, std::size_t i) { return glyph.index < i; });
    if (hit != g.end()) return chunk.x + hit->x;
    // After the chunk's last character: where the next chunk begins, or the end.
    return chunk.x + chunk.shaped->width;
}

std::size_t Paragraph::closest_byte_for_x(float x) const {
    auto it = std::upper_bound(chunks.begin(), chunks.end(), x,
                               [](float v, const Chunk& chunk) { return v < chunk.x; });
    const Chunk& chunk = it == chunks.begin() ? chunks.front() : *std::prev(it);
    const auto& g = chunk.shaped->glyphs;
    const float local = x - chunk.x;
    for (std::size_t i = 0; i < g.size(); ++i) {
        float next = i + 1 < g.size() ? g[i + 1].x : chunk.shaped->width;
        // The glyph whose span holds `x` before its midpoint: glyphs at 0 and 10 with a width of
        // 18 give glyph 0 for local x 4 and glyph 1 for 7.
        if (local < (g[i].x + next) / 2) return chunk.byte + g[i].index;
    }
    return chunk.byte + chunk.shaped->text.size();
}

std::span<const ShapedGlyph> Paragraph::glyphs() const {
    // One chunk is returned as it is; several are joined once, shifted by chunk x and byte, and
    // kept in joined_glyphs_.
    if (chunks.size() == 1) return chunks.front().shaped->glyphs;
    if (joined_glyphs_.empty()) {
        for (const Chunk& chunk : chunks) {
            for (const ShapedGlyph& g : chunk.shaped->glyphs)
                joined_glyphs_.push_back({chunk.x + g.x, chunk.byte + g.index});
        }
    }
    return joined_glyphs_;
}

const std::vector<GlyphSegment>& TextLayout::segments(std::size_t i) const {
    auto it = segments_.find(i);
    if (it != segments_.end()) return it->second;
    const Line& line = lines[i];
    // The reference stays valid after later calls, since an unordered_map does not move its
    // elements when it grows.
    return segments_.emplace(i, paragraphs[line.paragraph]->segments_between(line.from, line.to))
        .first->second;
}

std::vector<GlyphSegment> TextLayout::segments_within(std::size_t i, float left,
                                                      float right) const {
    const Line& line = lines[i];
    const Paragraph& para = *paragraphs[line.paragraph];
    // A character on each side more, for glyphs that reach beyond their advance.
    const std::uint32_t from = para.u16_at_x(line.x0 + left);
    const std::uint32_t to = para.u16_at_x(line.x0 + right) + 2;
    // Clamped to the line; `from` is stepped back only when it is above 0, so it never wraps below
    // zero.
    return para.segments_between(std::clamp(from > 0 ? from - 1 : 0, line.from, line.to),
                                 std::clamp(to, line.from, line.to));
}

void Paragraph::add_chunk(Chunk chunk, bool begins_at_break, bool keeps_end) {
    // The running totals before this chunk are its start offset and x.
    chunk.u16 = u16_size;
    chunk.x = width;
    chunks.push_back(std::move(chunk));
    const ShapedChunk& shaped = *chunks.back().shaped;
    // The last entry of the chunk's breaks is its own end, added only when `keeps_end`: with
    // breaks {3, 9, 14} the chunk adds 3 and 9, and 14 too when it keeps its end.
    const std::size_t own_breaks = shaped.breaks.size() - 1;
    for (std::size_t k = 0; k < own_breaks + (keeps_end ? 1 : 0); ++k) {
        add_break(shaped, k, begins_at_break);
    }
    u16_size += static_cast<std::uint32_t>(shaped.qtext.size());
    width += shaped.width;
    ascent = std::max(ascent, shaped.ascent);
    descent = std::max(descent, shaped.descent);
}

// Break `k` of the last chunk, moved to the chunk's place with the end of the text before it.
void Paragraph::add_break(const ShapedChunk& shaped, std::size_t k, bool begins_at_break) {
    // Reads the chunk just pushed, so it must run after chunks.push_back.
    const std::uint32_t u16 = chunks.back().u16;
    const float x = chunks.back().x;
    const std::uint32_t b = u16 + shaped.breaks[k];
    float end_x;
    std::uint32_t text_end;
    // A positive end means text before the break within this chunk, already trimmed by the
    // shaping.
    if (shaped.break_end[k] > 0) {
        text_end = u16 + shaped.break_end[k];
        end_x = x + shaped.break_end_x[k];
    } else if (begins_at_break) {
        // White space only since the chunk's start: the line ends where the last did.
        text_end = break_end.empty() ? 0 : break_end.back();
        end_x = break_end_x.empty() ? 0 : break_end_x.back();
    } else {
        // Past a joint inside a word: the white space may reach into the chunk before.
        const std::uint32_t previous = breaks.empty() ? 0 : breaks.back();
        text_end = trim_end(previous, b);
        // When only white space lies back to the previous break, the line ends where that break's
        // line ended.
        if (text_end > previous) {
            end_x = x_at(text_end);
        } else {
            text_end = break_end.empty() ? 0 : break_end.back();
            end_x = break_end_x.empty() ? 0 : break_end_x.back();
        }
    }
    breaks.push_back(b);
    break_x.push_back(x + shaped.break_x[k]);
    break_end.push_back(text_end);
    break_end_x.push_back(end_x);
}

// The widest word of the paragraph and its count of lines at width 0, from its break tables.
void Paragraph::measure_words() {
    widest_word = 0;
    for (std::size_t j = 0; j < breaks.size(); ++j) {
        // line_width(j, j) runs from the start of break j's line to break j, which is a single
        // word.
        widest_word = std::max(widest_word, line_width(j, j));
    }
    lines_at_zero = 0;
    // Needs the break tables complete; at width 0 for_each_line never cuts a word, so each word
    // gets its own line.
    for_each_line(*this, 0, [&](std::uint32_t, std::uint32_t, float, float) { ++lines_at_zero; });
}

}  // namespace ui::detail
