#include "ui/src/detail/paragraph_layout.hpp"

#include <QChar>
#include <algorithm>
#include <iterator>

namespace ui::detail {

namespace {

template <class T>
std::size_t last_at_or_before(const std::vector<T>& items, std::uint32_t T::*field,
                              std::uint32_t value) {
    auto it = std::upper_bound(items.begin(), items.end(), value,
                               [&](std::uint32_t v, const T& item) { return v < item.*field; });
    return it == items.begin() ? 0 : static_cast<std::size_t>(it - items.begin()) - 1;
}

}  // namespace

const Paragraph::Part& Paragraph::part_at_u16(std::uint32_t u16) const {
    return parts[last_at_or_before(parts, &Part::u16, u16)];
}

float Paragraph::x_at(std::uint32_t u16) const {
    const Part& part = part_at_u16(u16);
    const auto local = std::min<std::uint32_t>(
        u16 - part.u16, static_cast<std::uint32_t>(part.shaped->qtext.size()));
    return part.x + part.shaped->x_of_u16[local];
}

std::uint32_t Paragraph::trim_end(std::uint32_t from, std::uint32_t to) const {
    while (to > from) {
        const Part& part = part_at_u16(to - 1);
        const std::uint32_t local =
            part.shaped->trim_end(std::max(from, part.u16) - part.u16, to - part.u16);
        to = part.u16 + local;
        // Spaces all the way back to the part's start: go on in the part before.
        if (local > 0 || part.u16 <= from) break;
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
// pictograph it joins (the parts of one emoji).
bool Paragraph::starts_character(std::uint32_t u16) const {
    if (u16 == 0 || u16 >= u16_size) return true;
    const Part& part = part_at_u16(u16);
    const QString& here = part.shaped->qtext;
    const auto i = static_cast<qsizetype>(u16 - part.u16);
    if (here.at(i).isLowSurrogate() || here.at(i) == kZeroWidthJoiner) return false;
    const char32_t c = code_point_at(here, i);
    if (QChar::isMark(c)) return false;
    const Part& before = part_at_u16(u16 - 1);
    const bool after_joiner =
        before.shaped->qtext.at(static_cast<qsizetype>(u16 - 1 - before.u16)) == kZeroWidthJoiner;
    return !(after_joiner && QChar::category(c) == QChar::Symbol_Other);
}

std::uint32_t Paragraph::cut_in_word(std::uint32_t from, float from_x, float width,
                                     std::uint32_t to) const {
    if (!(x_at(to) > from_x)) return to;
    std::uint32_t cut = std::min(u16_at_x(from_x + width), to);
    while (cut > from && !starts_character(cut)) --cut;
    if (cut > from) return cut;
    cut = from + 1;
    while (cut < to && !starts_character(cut)) ++cut;
    return cut;
}

float Paragraph::piece_width(std::uint32_t from, std::uint32_t to) const {
    return x_at(trim_end(from, to)) - x_at(from);
}

std::uint32_t Paragraph::u16_at_x(float x) const {
    auto it = std::upper_bound(parts.begin(), parts.end(), x,
                               [](float v, const Part& part) { return v < part.x; });
    if (it == parts.begin()) return 0;
    const Part& part = *std::prev(it);
    const auto& xs = part.shaped->x_of_u16;
    auto at = std::upper_bound(xs.begin(), xs.end(), x - part.x);
    const auto local = static_cast<std::uint32_t>(at - xs.begin());
    return part.u16 + (local == 0 ? 0 : local - 1);
}

std::vector<GlyphSegment> Paragraph::segments_between(std::uint32_t from, std::uint32_t to) const {
    std::vector<GlyphSegment> out;
    for (std::size_t i = last_at_or_before(parts, &Part::u16, from);
         i < parts.size() && parts[i].u16 < to; ++i) {
        const Part& part = parts[i];
        const auto size = static_cast<std::uint32_t>(part.shaped->qtext.size());
        const std::uint32_t a = std::max(from, part.u16) - part.u16;
        const std::uint32_t b = std::min(to - part.u16, size);
        if (a >= b && size > 0) continue;
        std::vector<GlyphSegment> local =
            (a == 0 && b == size) ? part.shaped->segments : part.shaped->segments_between(a, b);
        for (GlyphSegment& seg : local) {
            seg.run = seg.run < part.run_ids.size() ? part.run_ids[seg.run] : seg.run;
            seg.x0 += part.x;
            seg.x1 += part.x;
            seg.glyph_x = part.x;
            out.push_back(std::move(seg));
        }
    }
    return out;
}

float Paragraph::x_for_byte(std::size_t byte) const {
    auto it = std::upper_bound(parts.begin(), parts.end(), byte,
                               [](std::size_t b, const Part& part) { return b < part.byte; });
    const Part& part = it == parts.begin() ? parts.front() : *std::prev(it);
    const auto& g = part.shaped->glyphs;
    auto hit =
        std::lower_bound(g.begin(), g.end(), byte - part.byte,
                         [](const ShapedGlyph& glyph, std::size_t i) { return glyph.index < i; });
    if (hit != g.end()) return part.x + hit->x;
    // After the part's last character: where the next part begins, or the end.
    return part.x + part.shaped->width;
}

std::size_t Paragraph::closest_byte_for_x(float x) const {
    auto it = std::upper_bound(parts.begin(), parts.end(), x,
                               [](float v, const Part& part) { return v < part.x; });
    const Part& part = it == parts.begin() ? parts.front() : *std::prev(it);
    const auto& g = part.shaped->glyphs;
    const float local = x - part.x;
    for (std::size_t i = 0; i < g.size(); ++i) {
        float next = i + 1 < g.size() ? g[i + 1].x : part.shaped->width;
        if (local < (g[i].x + next) / 2) return part.byte + g[i].index;
    }
    return part.byte + part.shaped->text.size();
}

std::span<const ShapedGlyph> Paragraph::glyphs() const {
    if (parts.size() == 1) return parts.front().shaped->glyphs;
    if (joined_glyphs_.empty()) {
        for (const Part& part : parts) {
            for (const ShapedGlyph& g : part.shaped->glyphs)
                joined_glyphs_.push_back({part.x + g.x, part.byte + g.index});
        }
    }
    return joined_glyphs_;
}

const std::vector<GlyphSegment>& TextLayout::segments(std::size_t i) const {
    auto it = segments_.find(i);
    if (it != segments_.end()) return it->second;
    const Line& line = lines[i];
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
    return para.segments_between(std::clamp(from > 0 ? from - 1 : 0, line.from, line.to),
                                 std::clamp(to, line.from, line.to));
}

void Paragraph::add_part(Part part, bool begins_at_break, bool keeps_end) {
    part.u16 = u16_size;
    part.x = width;
    parts.push_back(std::move(part));
    const ShapedStretch& shaped = *parts.back().shaped;
    const std::size_t own_breaks = shaped.breaks.size() - 1;
    for (std::size_t k = 0; k < own_breaks + (keeps_end ? 1 : 0); ++k) {
        add_break(shaped, k, begins_at_break);
    }
    u16_size += static_cast<std::uint32_t>(shaped.qtext.size());
    width += shaped.width;
    ascent = std::max(ascent, shaped.ascent);
    descent = std::max(descent, shaped.descent);
}

// Break `k` of the last part, moved to the part's place with the end of the text before it.
void Paragraph::add_break(const ShapedStretch& shaped, std::size_t k, bool begins_at_break) {
    const std::uint32_t u16 = parts.back().u16;
    const float x = parts.back().x;
    const std::uint32_t b = u16 + shaped.breaks[k];
    float end_x;
    std::uint32_t text_end;
    if (shaped.break_end[k] > 0) {
        text_end = u16 + shaped.break_end[k];
        end_x = x + shaped.break_end_x[k];
    } else if (begins_at_break) {
        // White space only since the part's start: the line ends where the last did.
        text_end = break_end.empty() ? 0 : break_end.back();
        end_x = break_end_x.empty() ? 0 : break_end_x.back();
    } else {
        // Past a joint inside a word: the white space may reach into the part before.
        const std::uint32_t previous = breaks.empty() ? 0 : breaks.back();
        text_end = trim_end(previous, b);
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

// The widest piece of the paragraph and its count of lines at width 0, from its break tables.
void Paragraph::measure_pieces() {
    widest_piece = 0;
    for (std::size_t j = 0; j < breaks.size(); ++j) {
        widest_piece = std::max(widest_piece, line_width(j, j));
    }
    lines_at_zero = 0;
    for_each_line(*this, 0, [&](std::uint32_t, std::uint32_t, float, float) { ++lines_at_zero; });
}

}  // namespace ui::detail
