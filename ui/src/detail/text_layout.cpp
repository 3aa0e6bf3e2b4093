#include "ui/src/detail/text_layout.hpp"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextLine>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "morva-types/src/utf8.hpp"
#include "ui/src/detail/text_digest.hpp"
#include "ui/src/window.hpp"

namespace ui::detail {

namespace {

// Fonts are resolved against a 72-dpi device, so a point size is a pixel size
// and fractional pixel sizes stay exact.
const QPaintDevice* pixel_device() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        img.setDotsPerMeterX(2835);
        img.setDotsPerMeterY(2835);
        return img;
    }();
    return &device;
}

const QString& cjk_fallback() {
    static const QString f = QStringLiteral("Noto Sans CJK SC");
    return f;
}

bool usable_size(float size) {
    return std::isfinite(size) && size > 0 && size < 10000;
}

void append_bytes(std::string& key, const void* p, std::size_t n) {
    key.append(static_cast<const char*>(p), n);
}

// Texts longer than this are named by their digest, which is made faster than a hash table
// hashes and compares the text.
constexpr std::size_t NAMED_BY_DIGEST = 256;

std::string layout_key(std::string_view text, float size, std::span<const TextRun> runs, float wrap,
                       const TextDigest* known = nullptr) {
    std::string key;
    key.reserve(text.size() + 24 + runs.size() * 24);
    append_bytes(key, &size, sizeof size);
    append_bytes(key, &wrap, sizeof wrap);
    for (const auto& r : runs) {
        std::uint32_t len = static_cast<std::uint32_t>(r.len);
        append_bytes(key, &len, sizeof len);
        append_bytes(key, &r.font.weight, sizeof r.font.weight);
        key.push_back(static_cast<char>(r.font.style));
        key += r.font.family;
        key.push_back('\0');
    }
    if (text.size() <= NAMED_BY_DIGEST) {
        key.push_back('\x01');
        key.append(text);
    } else {
        key.push_back('\x02');
        const TextDigest digest = known ? *known : digest_of(text);
        append_bytes(key, &digest, sizeof digest);
    }
    return key;
}

// Decodes UTF-8 (malformed bytes become U+FFFD, one byte each) and records
// the UTF-16 offset of every byte and the byte offset of every UTF-16 unit.
void decode(ShapedStretch& l) {
    const std::string& s = l.text;
    l.qtext.reserve(static_cast<qsizetype>(s.size()));
    l.u16_of_byte.assign(s.size() + 1, 0);
    l.byte_of_u16.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80             ? 1
                        : (c & 0xE0) == 0xC0 ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
        char32_t cp = 0xFFFD;
        if (n == 0 || i + n > s.size()) {
            n = 1;
        } else {
            cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
            for (std::size_t k = 1; k < n; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) {
                    n = 1;
                    cp = 0xFFFD;
                    break;
                }
                cp = (cp << 6) | (cc & 0x3F);
            }
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        }
        auto u16 = static_cast<std::uint32_t>(l.qtext.size());
        for (std::size_t k = 0; k < n; ++k) l.u16_of_byte[i + k] = u16;
        if (cp == '\n' || cp == '\r') cp = ' ';
        if (cp >= 0x10000) {
            l.qtext.append(QChar(QChar::highSurrogate(cp)));
            l.qtext.append(QChar(QChar::lowSurrogate(cp)));
            l.byte_of_u16.push_back(static_cast<std::uint32_t>(i));
            l.byte_of_u16.push_back(static_cast<std::uint32_t>(i));
        } else {
            l.qtext.append(QChar(static_cast<char16_t>(cp)));
            l.byte_of_u16.push_back(static_cast<std::uint32_t>(i));
        }
        i += n;
    }
    l.u16_of_byte[s.size()] = static_cast<std::uint32_t>(l.qtext.size());
    l.byte_of_u16.push_back(static_cast<std::uint32_t>(s.size()));
}

// Runs that cover exactly `len` bytes: missing bytes take the last run's
// style, excess is cut, zero-length runs are dropped.
CoveredRuns cover(std::size_t len, std::span<const TextRun> runs) {
    CoveredRuns out;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < runs.size() && pos < len; ++i) {
        std::size_t n = std::min(runs[i].len, len - pos);
        if (n == 0) continue;
        out.runs.push_back(runs[i]);
        out.runs.back().len = n;
        out.ids.push_back(i);
        pos += n;
    }
    if (pos < len || out.runs.empty()) {
        if (out.runs.empty()) {
            out.runs.push_back(runs.empty() ? TextRun{} : runs.back());
            out.runs.back().len = 0;
            out.ids.push_back(runs.empty() ? 0 : runs.size() - 1);
        }
        out.runs.back().len += len - pos;
    }
    return out;
}

// Asking Qt for the x of every character costs time in proportion to the
// text for each character. Long left-to-right lines in which every character
// became one glyph take their positions from the glyphs instead.
// Text without right-to-left characters (or marks that combine): its glyphs are in the order
// of its characters.
bool is_left_to_right(const QString& text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        QChar c = text.at(i);
        if (c.isLowSurrogate()) continue;
        char32_t cp = c.isHighSurrogate() && i + 1 < n ? QChar::surrogateToUcs4(c, text.at(i + 1))
                                                       : c.unicode();
        auto dir = QChar::direction(cp);
        if (dir == QChar::DirR || dir == QChar::DirAL || dir == QChar::DirRLE ||
            dir == QChar::DirRLO || dir == QChar::DirRLI || dir == QChar::DirAN ||
            dir == QChar::DirNSM)
            return false;
    }
    return true;
}

// For left-to-right text only.
bool character_positions_from_glyphs(ShapedStretch& l, const QTextLine& line) {
    const auto n = static_cast<std::uint32_t>(l.qtext.size());
    std::uint32_t chars = 0;
    for (std::uint32_t i = 0; i < n; ++i) chars += !l.qtext.at(i).isLowSurrogate();
    std::vector<float> xs;
    xs.reserve(chars);
    for (const QGlyphRun& run : line.glyphRuns()) {
        for (const QPointF& p : run.positions()) xs.push_back(static_cast<float>(p.x()));
    }
    if (xs.size() != chars) return false;
    std::stable_sort(xs.begin(), xs.end());
    std::size_t k = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (l.qtext.at(i).isLowSurrogate()) {
            l.x_of_u16[i] = l.x_of_u16[i - 1];
            continue;
        }
        l.x_of_u16[i] = xs[k++];
    }
    l.x_of_u16[n] = static_cast<float>(line.cursorToX(static_cast<int>(n)));
    return true;
}

// Where glyphs and characters do not pair up (ligatures), left-to-right text is measured a few
// words at a time: each group's start is asked of the whole line, and the characters inside it
// of a layout of that group alone, so that no character costs more than its group. A group
// begins after a space, where shaping has no context to carry over.
void character_positions_by_words(ShapedStretch& l, const QTextLine& line,
                                  const QList<QTextLayout::FormatRange>& formats,
                                  const QFont& font) {
    constexpr std::uint32_t GROUP = 48;
    const auto n = static_cast<std::uint32_t>(l.qtext.size());
    const auto x_of = [](const QTextLine& in, std::uint32_t i) {
        return static_cast<float>(in.cursorToX(static_cast<int>(i)));
    };
    std::uint32_t a = 0;
    while (a < n) {
        std::uint32_t b = std::min(n, a + GROUP);
        while (b < n && !(l.qtext.at(b - 1) == u' ' && l.qtext.at(b) != u' ')) ++b;
        const float base = x_of(line, a);
        QTextLayout group(l.qtext.mid(a, b - a), font, const_cast<QPaintDevice*>(pixel_device()));
        QList<QTextLayout::FormatRange> own;
        for (const QTextLayout::FormatRange& f : formats) {
            const auto from = std::max<std::uint32_t>(static_cast<std::uint32_t>(f.start), a);
            const auto to =
                std::min<std::uint32_t>(static_cast<std::uint32_t>(f.start + f.length), b);
            if (from >= to) continue;
            QTextLayout::FormatRange clipped = f;
            clipped.start = static_cast<int>(from - a);
            clipped.length = static_cast<int>(to - from);
            own.push_back(clipped);
        }
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setUseDesignMetrics(true);
        group.setTextOption(option);
        group.setFormats(own);
        group.beginLayout();
        QTextLine sub = group.createLine();
        if (sub.isValid()) sub.setLineWidth(1e7);
        group.endLayout();
        for (std::uint32_t i = a; i < b; ++i) {
            if (i > a && l.qtext.at(i).isLowSurrogate()) {
                l.x_of_u16[i] = l.x_of_u16[i - 1];
                continue;
            }
            l.x_of_u16[i] = i == a || !sub.isValid() ? base : base + x_of(sub, i - a);
        }
        a = b;
    }
    l.x_of_u16[n] = x_of(line, n);
}

// Where a walk over the runs stands: run `run` begins at byte `pos`.
struct RunCursor {
    std::size_t run = 0, pos = 0;
};

// The runs of bytes `start` to `end`, keeping the caller's run ids, looked for from `cursor` on
// (which moves up to `start`): the parts of a long paragraph walk its runs once. An empty
// stretch takes the style of the run it sits in.
CoveredRuns runs_between(const CoveredRuns& covered, std::size_t start, std::size_t end,
                         RunCursor& cursor) {
    while (cursor.run + 1 < covered.runs.size() &&
           cursor.pos + covered.runs[cursor.run].len < start) {
        cursor.pos += covered.runs[cursor.run].len;
        ++cursor.run;
    }
    CoveredRuns out;
    std::size_t pos = cursor.pos;
    std::optional<std::size_t> containing;
    for (std::size_t r = cursor.run; r < covered.runs.size(); ++r) {
        std::size_t rs = pos, re = pos + covered.runs[r].len;
        pos = re;
        if (!containing && rs <= start && start <= re) containing = r;
        if (re <= start) continue;
        if (rs >= end && !out.runs.empty()) break;
        std::size_t lo = std::max(rs, start), hi = std::min(re, end);
        if (lo < hi) {
            out.runs.push_back(covered.runs[r]);
            out.runs.back().len = hi - lo;
            out.ids.push_back(covered.ids[r]);
        }
    }
    if (out.runs.empty()) {
        std::size_t r = containing.value_or(covered.runs.size() - 1);
        out.runs.push_back(covered.runs[r]);
        out.runs.back().len = 0;
        out.ids.push_back(covered.ids[r]);
    }
    return out;
}

// ---------------------------------------------------------------- parts of long paragraphs

// Paragraphs up to this many bytes are shaped as one stretch.
constexpr std::size_t LONG_PARAGRAPH = 4096;
// A part of a long paragraph is this long at least; it ends at the first word whose text
// hashes to one of eight values, at the first word from PART_SOFT bytes on, or, in text without
// spaces, at a character that its neighbourhood selects, and at PART_MAX at the latest. So the
// parts depend on the text around their ends only, and an edit changes the part it falls in
// (and seldom a neighbour) while all the others are found again in the cache.
constexpr std::size_t PART_MIN = 512;
constexpr std::size_t PART_SOFT = 2048;
constexpr std::size_t PART_MAX = 4096;
constexpr std::uint32_t FNV_BASIS = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;

struct PartEnd {
    std::size_t byte = 0;
    bool at_break = true;  // a line may break there
};

// A character a line may start with after spaces: where no rule of line breaking keeps it with
// what comes before (closing brackets and punctuation, quotation marks and the like).
bool opens_word(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
}

// Whether a part may begin at byte p: at the start of a character that is not a combining mark.
bool starts_cluster(std::string_view text, std::size_t p) {
    const auto c = static_cast<unsigned char>(text[p]);
    if (c < 0x80) return true;
    if ((c & 0xC0) == 0x80) return false;
    std::size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || p + n > text.size()) return true;
    char32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[p + k]) & 0x3F);
    return !QChar::isMark(cp) && QChar::category(cp) != QChar::Other_Format;
}

std::uint32_t hash_before(std::string_view text, std::size_t p) {
    std::uint32_t h = FNV_BASIS;
    for (std::size_t i = p >= 8 ? p - 8 : 0; i < p; ++i)
        h = (h ^ static_cast<unsigned char>(text[i])) * FNV_PRIME;
    return h;
}

// The hash of the word that position `p - 1` belongs to, up to and without that byte, as the
// scan of part_ends has it when it comes to `p`: the bytes since the last spaces, spaces left
// out.
std::uint32_t word_hash_before(std::string_view text, std::size_t p) {
    std::size_t end = p - 1;
    while (end > 0 && text[end - 1] == ' ') --end;
    std::size_t begin = end;
    while (begin > 0 && text[begin - 1] != ' ') --begin;
    std::uint32_t word = FNV_BASIS;
    for (std::size_t i = begin; i < end; ++i) {
        word = (word ^ static_cast<unsigned char>(text[i])) * FNV_PRIME;
    }
    return word;
}

// The end of the part that begins at `start`; the text's end when none comes before it.
PartEnd part_end(std::string_view text, std::size_t start) {
    // No part ends in its first PART_MIN bytes: the scan begins after them.
    std::size_t p = start + PART_MIN;
    if (p >= text.size()) return {text.size(), true};
    std::uint32_t word = word_hash_before(text, p);
    for (; p < text.size(); ++p) {
        const auto before = static_cast<unsigned char>(text[p - 1]);
        const auto here = static_cast<unsigned char>(text[p]);
        if (before != ' ') word = (word ^ before) * FNV_PRIME;
        const bool after_spaces = before == ' ' && here != ' ';
        const std::size_t length = p - start;
        if (starts_cluster(text, p)) {
            if (after_spaces && opens_word(here) && ((word & 7) == 0 || length >= PART_SOFT)) {
                return {p, true};
            }
            if (length >= PART_SOFT && ((hash_before(text, p) & 255) == 0 || length >= PART_MAX)) {
                return {p, false};
            }
        }
        if (after_spaces) word = FNV_BASIS;
    }
    return {text.size(), true};
}

std::vector<PartEnd> part_ends(std::string_view text) {
    std::vector<PartEnd> ends;
    std::size_t start = 0;
    if (text.size() > LONG_PARAGRAPH) {
        while (true) {
            const PartEnd end = part_end(text, start);
            if (end.byte >= text.size()) break;
            ends.push_back(end);
            start = end.byte;
        }
    }
    ends.push_back({text.size(), true});
    return ends;
}

template <class T>
std::size_t last_at_or_before(const std::vector<T>& items, std::uint32_t T::*field,
                              std::uint32_t value) {
    auto it = std::upper_bound(items.begin(), items.end(), value,
                               [&](std::uint32_t v, const T& item) { return v < item.*field; });
    return it == items.begin() ? 0 : static_cast<std::size_t>(it - items.begin()) - 1;
}

// A stretch's breaks with their x and the end (and x) of the text before each without the
// white space before it; 0 where only white space lies between a break and the stretch's start.
void tabulate_breaks(ShapedStretch& s) {
    const std::size_t count = s.breaks.size();
    s.break_x.resize(count);
    s.break_end.resize(count);
    s.break_end_x.resize(count);
    std::uint32_t previous = 0, previous_end = 0;
    float previous_end_x = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t b = s.breaks[k];
        const std::uint32_t end = s.trim_end(previous, b);
        if (end > previous) {
            previous_end = end;
            previous_end_x = s.x_of_u16[end];
        }
        s.break_x[k] = s.x_of_u16[b];
        s.break_end[k] = previous_end;
        s.break_end_x[k] = previous_end_x;
        previous = b;
    }
}

}  // namespace

// ---------------------------------------------------------------- ShapedStretch

std::vector<GlyphSegment> ShapedStretch::segments_between(std::uint32_t from,
                                                          std::uint32_t to) const {
    std::vector<GlyphSegment> out;
    if (!layout || layout->lineCount() == 0) return out;
    QTextLine qline = layout->lineAt(0);
    for (std::size_t r = 0; r < run_ranges.size(); ++r) {
        auto a = std::max(run_ranges[r].first, from);
        auto b = std::min(run_ranges[r].second, to);
        if (a >= b) continue;
        GlyphSegment seg;
        seg.run = r;
        seg.x0 = x_of_u16[a];
        seg.x1 = x_of_u16[b];
        seg.qt_ascent = qt_ascent;
        seg.metrics = run_metrics[r];
        seg.glyphs = qline.glyphRuns(static_cast<int>(a), static_cast<int>(b - a));
        out.push_back(std::move(seg));
    }
    return out;
}

std::uint32_t ShapedStretch::trim_end(std::uint32_t from, std::uint32_t to) const {
    while (to > from && qtext.at(static_cast<qsizetype>(to) - 1).isSpace()) --to;
    return to;
}

// ---------------------------------------------------------------- Paragraph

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

// ---------------------------------------------------------------- TextLayout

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

// ---------------------------------------------------------------- TextSystemImpl

TextSystemImpl::TextSystemImpl() {
    refresh_aliases();
}

void TextSystemImpl::refresh_aliases() {
    QStringList known = QFontDatabase::families();
    auto has = [&](const QString& f) { return known.contains(f, Qt::CaseInsensitive); };
    system_ui_family_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!has(system_ui_family_)) {
        for (const char* f : {"DejaVu Sans", "Noto Sans", "Liberation Sans"}) {
            if (has(QString::fromLatin1(f))) {
                system_ui_family_ = QString::fromLatin1(f);
                break;
            }
        }
    }
    mono_family_.clear();
    for (const char* f : {"JetBrains Mono", "DejaVu Sans Mono", "Liberation Mono"}) {
        if (has(QString::fromLatin1(f))) {
            mono_family_ = QString::fromLatin1(f);
            break;
        }
    }
    if (mono_family_.isEmpty())
        mono_family_ = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

std::expected<void, std::string> TextSystemImpl::add_fonts(
    std::span<const std::span<const std::uint8_t>> fonts) {
    // Qt's font database belongs to the process: a font registered before (by
    // another App of the same process, as in tests) is not registered twice.
    static std::unordered_map<std::uint64_t, int> registered;
    std::string failed;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        std::uint64_t hash = 1469598103934665603ULL ^ fonts[i].size();
        for (std::uint8_t b : fonts[i]) hash = (hash ^ b) * 1099511628211ULL;
        auto known = registered.find(hash);
        if (known != registered.end() && known->second >= 0) continue;
        QByteArray bytes(reinterpret_cast<const char*>(fonts[i].data()),
                         static_cast<qsizetype>(fonts[i].size()));
        int id = QFontDatabase::addApplicationFontFromData(bytes);
        registered[hash] = id;
        if (id < 0) {
            if (!failed.empty()) failed += ", ";
            failed += std::to_string(i);
        }
    }
    refresh_aliases();
    fonts_.clear();
    glyphs_.clear();
    glyph_count_ = 0;
    held_stretches_.clear();
    stretches_.clear();
    paragraphs_.clear();
    wrapped_.clear();
    extents_.clear();
    if (!failed.empty()) return std::unexpected("fonts that could not be loaded: " + failed);
    return {};
}

std::vector<std::string> TextSystemImpl::families() const {
    std::vector<std::string> out;
    for (const QString& f : QFontDatabase::families()) out.push_back(f.toStdString());
    return out;
}

QString TextSystemImpl::resolve_family(std::string_view family) {
    if (family == ".SystemUIFont" || family.empty()) return system_ui_family_;
    if (family == "Menlo") return mono_family_;
    // Headings are named by level; each level is set in the optical size Source Serif
    // publishes for it.
    if (family == "Source Serif 4 H1") return QStringLiteral("Source Serif 4 Display");
    if (family == "Source Serif 4 H2") return QStringLiteral("Source Serif 4 Subhead");
    if (family == "Source Serif 4 H3") return QStringLiteral("Source Serif 4");
    return QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
}

const QFont& TextSystemImpl::font(const Font& f, float size) {
    std::string key = f.family;
    key.push_back('\0');
    append_bytes(key, &f.weight, sizeof f.weight);
    append_bytes(key, &size, sizeof size);
    key.push_back(static_cast<char>(f.style));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    QFont q;
    q.setFamilies({resolve_family(f.family), cjk_fallback()});
    q.setPointSizeF(usable_size(size) ? size : 1.0);
    q.setWeight(
        static_cast<QFont::Weight>(std::clamp(static_cast<int>(std::lround(f.weight)), 1, 1000)));
    q.setItalic(f.style == FontStyle::Italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::PreferAntialias);
    return fonts_.emplace(std::move(key), q).first->second;
}

std::shared_ptr<ShapedStretch> TextSystemImpl::shape(std::string_view text, float size,
                                                     std::span<const TextRun> runs) {
    ++shaped_;
    auto l = std::make_shared<ShapedStretch>();
    l->text.assign(text);
    l->font_size = size;
    decode(*l);
    auto n = static_cast<std::uint32_t>(l->qtext.size());
    l->x_of_u16.assign(n + 1, 0.f);

    // Run ranges in UTF-16 and their fonts.
    std::size_t byte = 0;
    QList<QTextLayout::FormatRange> formats;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        std::size_t end = std::min(text.size(), byte + runs[r].len);
        std::uint32_t a = l->u16_of_byte[byte], b = l->u16_of_byte[end];
        l->run_ranges.emplace_back(a, b);
        const QFont& qf = font(runs[r].font, size);
        QFontMetricsF fm(qf, pixel_device());
        l->ascent = std::max(l->ascent, static_cast<float>(fm.ascent()));
        l->descent = std::max(l->descent, static_cast<float>(fm.descent()));
        l->run_metrics.push_back({static_cast<float>(fm.underlinePos()),
                                  static_cast<float>(fm.strikeOutPos()),
                                  static_cast<float>(std::max(1.0, fm.lineWidth()))});
        if (b > a) {
            QTextLayout::FormatRange fr;
            fr.start = static_cast<int>(a);
            fr.length = static_cast<int>(b - a);
            fr.format.setFont(qf);
            formats.push_back(fr);
        }
        byte = end;
    }
    if (!usable_size(size)) {
        l->ascent = l->descent = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i == 0 || !QChar::isLowSurrogate(l->qtext.at(i).unicode()))
                l->glyphs.push_back({0.f, l->byte_of_u16[i]});
        }
        l->breaks.push_back(n);
        tabulate_breaks(*l);
        return l;
    }

    l->layout =
        std::make_unique<QTextLayout>(l->qtext, font(runs.empty() ? Font{} : runs[0].font, size),
                                      const_cast<QPaintDevice*>(pixel_device()));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    l->layout->setTextOption(option);
    l->layout->setFormats(formats);
    l->layout->setCacheEnabled(true);
    l->layout->beginLayout();
    QTextLine qline = l->layout->createLine();
    if (qline.isValid()) {
        qline.setLineWidth(1e7);
        qline.setPosition(QPointF(0, 0));
    }
    l->layout->endLayout();
    if (qline.isValid()) {
        l->qt_ascent = static_cast<float>(qline.ascent());
        const bool left_to_right = n >= 128 && is_left_to_right(l->qtext);
        if (left_to_right && character_positions_from_glyphs(*l, qline)) {
            // Every character its own glyph.
        } else if (left_to_right) {
            character_positions_by_words(*l, qline, formats,
                                         font(runs.empty() ? Font{} : runs[0].font, size));
        } else {
            for (std::uint32_t i = 0; i <= n; ++i) {
                if (i > 0 && i < n && QChar::isLowSurrogate(l->qtext.at(i).unicode())) {
                    l->x_of_u16[i] = l->x_of_u16[i - 1];
                    continue;
                }
                l->x_of_u16[i] = static_cast<float>(qline.cursorToX(static_cast<int>(i)));
            }
        }
    }
    l->width = l->x_of_u16[n];
    for (std::uint32_t i = 0; i < n; ++i) {
        if (QChar::isLowSurrogate(l->qtext.at(i).unicode()) && i > 0) continue;
        l->glyphs.push_back({l->x_of_u16[i], l->byte_of_u16[i]});
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, l->qtext);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) {
        l->breaks.push_back(static_cast<std::uint32_t>(p));
    }
    if (l->breaks.empty() || l->breaks.back() != n) l->breaks.push_back(n);
    tabulate_breaks(*l);
    l->segments = l->segments_between(0, n);
    return l;
}

namespace {

// Calls f(from, to, x0, width) for each line of the paragraph wrapped at `wrap_width` (not at
// all when negative): a line ends at the last break that fits (at the first break when none
// does), or at the paragraph's end when the rest fits. The widths grow with the break, so the
// last one that fits is found by doubling steps and halving.
template <class F>
void for_each_line(const Paragraph& para, float wrap_width, F&& f) {
    const std::size_t last = para.breaks.size() - 1;
    std::size_t k = 0;  // breaks before the line's start
    do {
        std::size_t end = last;
        if (wrap_width >= 0 && para.line_width(k, last) > wrap_width) {
            const auto fits = [&](std::size_t j) { return para.line_width(k, j) <= wrap_width; };
            end = k;
            if (fits(k)) {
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
        f(para.line_start(k), para.breaks[end], para.line_start_x(k), para.line_width(k, end));
        k = end + 1;
    } while (k <= last);
}

// The widest piece of the paragraph and its count of lines at width 0, from its break tables.
void measure_pieces(Paragraph& p) {
    p.widest_piece = 0;
    for (std::size_t j = 0; j < p.breaks.size(); ++j) {
        p.widest_piece = std::max(p.widest_piece, p.line_width(j, j));
    }
    p.lines_at_zero = 0;
    for_each_line(p, 0, [&](std::uint32_t, std::uint32_t, float, float) { ++p.lines_at_zero; });
}

}  // namespace

std::shared_ptr<const Paragraph> TextSystemImpl::line(std::string_view text, float size,
                                                      std::span<const TextRun> runs, Keep keep) {
    return paragraph(text, size, cover(text.size(), runs), nullptr, keep);
}

std::shared_ptr<const ShapedStretch> TextSystemImpl::stretch(std::string_view text, float size,
                                                             std::span<const TextRun> runs,
                                                             bool part_of_long, Keep keep) {
    std::string key = layout_key(text, size, runs, -2.f);
    if (auto* hit = stretches_.find(key)) return *hit;
    // Parts of a long paragraph live as long as a layout holds them, used or not this frame:
    // the next edit of the paragraph finds them again.
    if (auto held = held_stretches_.find(key); held != held_stretches_.end()) {
        if (std::shared_ptr<const ShapedStretch> alive = held->second.lock()) {
            stretches_.current.emplace(std::move(key), alive);
            return alive;
        }
    }
    std::shared_ptr<const ShapedStretch> shaped = shape(text, size, runs);
    if (keep == Keep::OnlyNow) return shaped;
    if (part_of_long) hold(key, shaped);
    stretches_.current.emplace(std::move(key), shaped);
    return shaped;
}

void TextSystemImpl::hold(const std::string& key, const std::shared_ptr<const ShapedStretch>& s) {
    held_stretches_[key] = s;
    // Forget the stretches nobody holds any more once they are as many as the live ones.
    if (held_stretches_.size() < sweep_held_at_) return;
    std::erase_if(held_stretches_, [](const auto& entry) { return entry.second.expired(); });
    sweep_held_at_ = std::max<std::size_t>(1024, 2 * held_stretches_.size());
}

std::shared_ptr<const Paragraph> TextSystemImpl::paragraph(std::string_view text, float size,
                                                           const CoveredRuns& covered,
                                                           const TextDigest* digest, Keep keep) {
    std::string key = layout_key(text, size, covered.runs, -2.f, digest);
    for (std::size_t id : covered.ids) append_bytes(key, &id, sizeof id);
    if (auto* hit = paragraphs_.find(key)) return *hit;

    auto p = std::make_shared<Paragraph>();
    p->text.assign(text);
    p->font_size = size;
    for (auto* table : {&p->breaks, &p->break_end}) table->reserve(text.size() / 4 + 1);
    for (auto* table : {&p->break_x, &p->break_end_x}) table->reserve(text.size() / 4 + 1);
    std::size_t byte = 0;
    std::uint32_t u16 = 0;
    float x = 0;
    const std::vector<PartEnd> ends = part_ends(text);
    RunCursor runs_at;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const PartEnd& end = ends[i];
        const CoveredRuns own = runs_between(covered, byte, end.byte, runs_at);
        Paragraph::Part part;
        part.shaped =
            stretch(text.substr(byte, end.byte - byte), size, own.runs, ends.size() > 1, keep);
        part.run_ids = own.ids;
        part.u16 = u16;
        part.byte = byte;
        part.x = x;
        const std::shared_ptr<const ShapedStretch> shaped = part.shaped;
        p->parts.push_back(std::move(part));
        const bool begins_at_break = i == 0 || ends[i - 1].at_break;
        const std::size_t own_breaks = shaped->breaks.size() - 1;
        const bool keeps_end = end.at_break || i + 1 == ends.size();
        for (std::size_t k = 0; k < own_breaks + (keeps_end ? 1 : 0); ++k) {
            const std::uint32_t b = u16 + shaped->breaks[k];
            float end_x;
            std::uint32_t text_end;
            if (shaped->break_end[k] > 0) {
                text_end = u16 + shaped->break_end[k];
                end_x = x + shaped->break_end_x[k];
            } else if (begins_at_break) {
                // White space only since the part's start: the line ends where the last did.
                text_end = p->break_end.empty() ? 0 : p->break_end.back();
                end_x = p->break_end_x.empty() ? 0 : p->break_end_x.back();
            } else {
                // Past a joint inside a word: the white space may reach into the part before.
                const std::uint32_t previous = p->breaks.empty() ? 0 : p->breaks.back();
                text_end = p->trim_end(previous, b);
                if (text_end > previous) {
                    end_x = p->x_at(text_end);
                } else {
                    text_end = p->break_end.empty() ? 0 : p->break_end.back();
                    end_x = p->break_end_x.empty() ? 0 : p->break_end_x.back();
                }
            }
            p->breaks.push_back(b);
            p->break_x.push_back(x + shaped->break_x[k]);
            p->break_end.push_back(text_end);
            p->break_end_x.push_back(end_x);
        }
        u16 += static_cast<std::uint32_t>(shaped->qtext.size());
        x += shaped->width;
        p->ascent = std::max(p->ascent, shaped->ascent);
        p->descent = std::max(p->descent, shaped->descent);
        byte = end.byte;
    }
    p->u16_size = u16;
    p->width = x;
    measure_pieces(*p);
    if (keep == Keep::ForLater) paragraphs_.current.emplace(std::move(key), p);
    return p;
}

template <class OnParagraph>
void TextSystemImpl::for_each_paragraph(std::string_view text, float size,
                                        std::span<const TextRun> runs, const TextDigest* digest,
                                        OnParagraph&& on_paragraph) {
    const CoveredRuns covered = cover(text.size(), runs);
    std::size_t start = 0;
    RunCursor runs_at;
    for (std::uint32_t index = 0;; ++index) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // A text of one paragraph is named by the same digest.
        const bool whole = start == 0 && end == text.size();
        on_paragraph(index, paragraph(text.substr(start, end - start), size,
                                      runs_between(covered, start, end, runs_at),
                                      whole ? digest : nullptr, Keep::ForLater));
        if (end >= text.size()) break;
        start = end + 1;
    }
}

std::shared_ptr<const TextLayout> TextSystemImpl::wrapped(std::string_view text, float size,
                                                          std::span<const TextRun> runs,
                                                          float wrap_width,
                                                          const TextDigest* digest) {
    if (wrap_width >= 0) wrap_width = std::floor(wrap_width * 64.f) / 64.f;
    const CoveredRuns covered = cover(text.size(), runs);
    std::string key = layout_key(text, size, covered.runs, wrap_width, digest);
    if (auto* hit = wrapped_.find(key)) return *hit;

    auto out = std::make_shared<TextLayout>();
    for_each_paragraph(
        text, size, covered.runs, digest,
        [&](std::uint32_t index, std::shared_ptr<const Paragraph> para) {
            if (index == 0) {
                out->ascent = para->ascent;
                out->descent = para->descent;
            }
            out->min_content_width = std::max(out->min_content_width, para->widest_piece);
            out->max_content_width =
                std::max(out->max_content_width, para->line_width(0, para->breaks.size() - 1));
            for_each_line(*para, wrap_width,
                          [&](std::uint32_t from, std::uint32_t to, float x0, float width) {
                              out->lines.push_back({index, from, to, x0, width});
                              out->width = std::max(out->width, width);
                          });
            out->paragraphs.push_back(std::move(para));
        });
    wrapped_.current.emplace(std::move(key), out);
    return out;
}

void TextSystemImpl::prepare(std::string_view text, float size, std::span<const TextRun> runs) {
    const CoveredRuns covered = cover(text.size(), runs);
    for_each_paragraph(text, size, covered.runs, nullptr,
                       [](std::uint32_t, const std::shared_ptr<const Paragraph>&) {});
}

TextSystemImpl::Extent TextSystemImpl::measure(std::string_view text, float size,
                                               std::span<const TextRun> runs, float wrap_width,
                                               const TextDigest* digest) {
    if (wrap_width >= 0) wrap_width = std::floor(wrap_width * 64.f) / 64.f;
    const CoveredRuns covered = cover(text.size(), runs);
    std::string key = layout_key(text, size, covered.runs, wrap_width, digest);
    if (auto* hit = extents_.find(key)) return *hit;
    if (auto* laid = wrapped_.find(key)) return {(*laid)->width, (*laid)->lines.size()};

    Extent out;
    for_each_paragraph(text, size, covered.runs, digest,
                       [&](std::uint32_t, const std::shared_ptr<const Paragraph>& para) {
                           if (wrap_width == 0) {
                               // The narrowest measure: every word a line of its own.
                               out.width = std::max(out.width, para->widest_piece);
                               out.lines += para->lines_at_zero;
                               return;
                           }
                           for_each_line(*para, wrap_width,
                                         [&](std::uint32_t, std::uint32_t, float, float width) {
                                             out.width = std::max(out.width, width);
                                             ++out.lines;
                                         });
                       });
    extents_.current.emplace(std::move(key), out);
    return out;
}

std::size_t TextSystemImpl::GlyphKeyHash::operator()(const GlyphKey& k) const {
    std::uint32_t weight, size;
    std::memcpy(&weight, &k.weight, sizeof weight);
    std::memcpy(&size, &k.size, sizeof size);
    std::uint64_t h = (static_cast<std::uint64_t>(weight) << 32 | size) * 0x9E3779B97F4A7C15ULL;
    h ^= (static_cast<std::uint64_t>(k.code_point) << 8 | static_cast<std::uint64_t>(k.style));
    return static_cast<std::size_t>(h * 0xC2B2AE3D27D4EB4FULL ^ (h >> 29));
}

const TextSystemImpl::Glyph& TextSystemImpl::glyph(const Font& font, char32_t code_point,
                                                   float size) {
    const GlyphKey key{font.weight, font.style, size, code_point};
    auto family = glyphs_.find(font.family);
    if (family != glyphs_.end()) {
        if (auto it = family->second.find(key); it != family->second.end()) return it->second;
    }
    if (glyph_count_ >= kMaxGlyphs) {
        glyphs_.clear();
        glyph_count_ = 0;
        family = glyphs_.end();
    }
    if (family == glyphs_.end()) family = glyphs_.try_emplace(font.family).first;
    const std::string utf8 = morva_types::utf8::encode(code_point);
    TextRun run;
    run.len = utf8.size();
    run.font = font;
    // Shaped for this cache alone: the glyph needs none of the text caches' tables.
    const std::shared_ptr<const Paragraph> shaped =
        line(utf8, size, std::span<const TextRun>(&run, 1), Keep::OnlyNow);
    Glyph made{shaped->segments_between(0, shaped->u16_size), shaped->ascent, shaped->descent};
    ++glyph_count_;
    return family->second.emplace(key, std::move(made)).first->second;
}

void TextSystemImpl::end_frame() {
    stretches_.swap();
    paragraphs_.swap();
    wrapped_.swap();
    extents_.swap();
}

bool TextSystemImpl::release_retired(std::chrono::microseconds budget) {
    const auto until = std::chrono::steady_clock::now() + budget;
    bool more = has_retired();
    // A shaped stretch takes some tens of microseconds to free: look at the clock every few.
    while (more && std::chrono::steady_clock::now() < until) {
        const bool stretches_left = stretches_.release(4);
        const bool paragraphs_left = paragraphs_.release(4);
        const bool wrapped_left = wrapped_.release(4);
        const bool extents_left = extents_.release(64);
        more = stretches_left || paragraphs_left || wrapped_left || extents_left;
    }
    return more;
}

// ---------------------------------------------------------------- painting

void paint_segments(QPainter& painter, const std::vector<GlyphSegment>& segments, float x0,
                    float origin_x, float baseline, float line_top, float line_height,
                    std::span<const TextRun> runs) {
    const TextRun fallback{};
    auto run_of = [&](std::size_t id) -> const TextRun& {
        return id < runs.size() ? runs[id] : fallback;
    };
    for (const auto& seg : segments) {
        const TextRun& run = run_of(seg.run);
        if (run.background_color && !run.background_color->is_transparent()) {
            Rgba c = run.background_color->to_rgba();
            painter.fillRect(QRectF(origin_x + seg.x0 - x0, line_top, seg.x1 - seg.x0, line_height),
                             QColor::fromRgbF(c.r, c.g, c.b, c.a));
        }
    }
    for (const auto& seg : segments) {
        const TextRun& run = run_of(seg.run);
        Rgba c = run.color.to_rgba();
        QColor color = QColor::fromRgbF(c.r, c.g, c.b, c.a);
        painter.setPen(color);
        QPointF at(origin_x - x0 + seg.glyph_x, baseline - seg.qt_ascent);
        for (const QGlyphRun& g : seg.glyphs) painter.drawGlyphRun(at, g);
        const RunMetrics& m = seg.metrics;
        if (run.underline) {
            Rgba uc = run.underline->color ? run.underline->color->to_rgba() : c;
            painter.fillRect(QRectF(origin_x + seg.x0 - x0, baseline + m.underline_position,
                                    seg.x1 - seg.x0, run.underline->thickness),
                             QColor::fromRgbF(uc.r, uc.g, uc.b, uc.a));
        }
        if (run.strikethrough) {
            Rgba sc = run.strikethrough->color ? run.strikethrough->color->to_rgba() : c;
            float t = run.strikethrough->thickness;
            painter.fillRect(QRectF(origin_x + seg.x0 - x0, baseline - m.strike_position - t / 2,
                                    seg.x1 - seg.x0, t),
                             QColor::fromRgbF(sc.r, sc.g, sc.b, sc.a));
        }
    }
}

}  // namespace ui::detail
