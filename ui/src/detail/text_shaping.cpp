#include "ui/src/detail/text_shaping.hpp"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextLine>
#include <algorithm>

#include "ui/src/detail/text_fonts.hpp"

namespace ui::detail {

namespace {

// Decodes UTF-8 (malformed bytes become U+FFFD, one byte each) and records
// the UTF-16 offset of every byte and the byte offset of every UTF-16 unit.
void decode(ShapedChunk& l) {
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
bool character_positions_from_glyphs(ShapedChunk& l, const QTextLine& line) {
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
void character_positions_by_words(ShapedChunk& l, const QTextLine& line,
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

// Every character asked of Qt: for right-to-left text, and short lines.
void character_positions_by_cursor(ShapedChunk& l, const QTextLine& line) {
    const auto n = static_cast<std::uint32_t>(l.qtext.size());
    for (std::uint32_t i = 0; i <= n; ++i) {
        if (i > 0 && i < n && QChar::isLowSurrogate(l.qtext.at(i).unicode())) {
            l.x_of_u16[i] = l.x_of_u16[i - 1];
            continue;
        }
        l.x_of_u16[i] = static_cast<float>(line.cursorToX(static_cast<int>(i)));
    }
}

// The x of every character of the laid-out line, by the cheapest way that gives them exactly.
void measure_characters(ShapedChunk& l, const QTextLine& line,
                        const QList<QTextLayout::FormatRange>& formats, const QFont& font) {
    l.qt_ascent = static_cast<float>(line.ascent());
    const bool left_to_right = l.qtext.size() >= 128 && is_left_to_right(l.qtext);
    if (left_to_right && character_positions_from_glyphs(l, line)) {
        // Every character its own glyph.
    } else if (left_to_right) {
        character_positions_by_words(l, line, formats, font);
    } else {
        character_positions_by_cursor(l, line);
    }
}

// Whether the runs differ in more than their colours and decorations, which shaping ignores.
bool runs_in_one_font(std::span<const TextRun> runs) {
    return std::all_of(runs.begin(), runs.end(),
                       [&](const TextRun& run) { return run.font == runs.front().font; });
}

// The UTF-16 range of each run, the metrics of its font, and the chunk's ascent and descent;
// returns the runs' fonts as the layout's formats. Runs all in one font need none: the layout is
// made in that font, and formats would have Qt build the font again from their properties and
// look its engines up anew for every chunk.
QList<QTextLayout::FormatRange> apply_run_fonts(ShapedChunk& l, std::span<const TextRun> runs,
                                                QtFonts& fonts) {
    const bool one_font = runs_in_one_font(runs);
    std::size_t byte = 0;
    QList<QTextLayout::FormatRange> formats;
    for (const TextRun& run : runs) {
        std::size_t end = std::min(l.text.size(), byte + run.len);
        std::uint32_t a = l.u16_of_byte[byte], b = l.u16_of_byte[end];
        l.run_ranges.emplace_back(a, b);
        const QFont& qf = fonts.font(run.font, l.font_size);
        QFontMetricsF fm(qf, pixel_device());
        l.ascent = std::max(l.ascent, static_cast<float>(fm.ascent()));
        l.descent = std::max(l.descent, static_cast<float>(fm.descent()));
        l.run_metrics.push_back({static_cast<float>(fm.underlinePos()),
                                 static_cast<float>(fm.strikeOutPos()),
                                 static_cast<float>(std::max(1.0, fm.lineWidth()))});
        if (b > a && !one_font) {
            QTextLayout::FormatRange fr;
            fr.start = static_cast<int>(a);
            fr.length = static_cast<int>(b - a);
            fr.format.setFont(qf);
            formats.push_back(fr);
        }
        byte = end;
    }
    return formats;
}

// Lays the chunk out in Qt as one line too wide to wrap, kept for its glyphs.
QTextLine lay_out_line(ShapedChunk& l, const QList<QTextLayout::FormatRange>& formats,
                       const QFont& font) {
    l.layout =
        std::make_unique<QTextLayout>(l.qtext, font, const_cast<QPaintDevice*>(pixel_device()));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    l.layout->setTextOption(option);
    l.layout->setFormats(formats);
    l.layout->setCacheEnabled(true);
    l.layout->beginLayout();
    QTextLine qline = l.layout->createLine();
    if (qline.isValid()) {
        qline.setLineWidth(1e7);
        qline.setPosition(QPointF(0, 0));
    }
    l.layout->endLayout();
    return qline;
}

// A glyph entry for each character (a surrogate pair is one), at the character's x.
void list_characters(ShapedChunk& l) {
    const auto n = static_cast<std::uint32_t>(l.qtext.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        if (QChar::isLowSurrogate(l.qtext.at(i).unicode()) && i > 0) continue;
        l.glyphs.push_back({l.x_of_u16[i], l.byte_of_u16[i]});
    }
}

// A chunk's breaks with their x and the end (and x) of the text before each without the
// white space before it; 0 where only white space lies between a break and the chunk's start.
void tabulate_breaks(ShapedChunk& s) {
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

// Where a wrapped line may start, by the rules of line breaking, and the end of the text.
void find_breaks(ShapedChunk& l) {
    const auto n = static_cast<std::uint32_t>(l.qtext.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, l.qtext);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) {
        l.breaks.push_back(static_cast<std::uint32_t>(p));
    }
    if (l.breaks.empty() || l.breaks.back() != n) l.breaks.push_back(n);
    tabulate_breaks(l);
}

}  // namespace

std::vector<GlyphSegment> ShapedChunk::segments_between(std::uint32_t from,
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

std::uint32_t ShapedChunk::trim_end(std::uint32_t from, std::uint32_t to) const {
    while (to > from && qtext.at(static_cast<qsizetype>(to) - 1).isSpace()) --to;
    return to;
}

std::shared_ptr<ShapedChunk> shape_chunk(std::string_view text, float size,
                                         std::span<const TextRun> runs, QtFonts& fonts) {
    auto l = std::make_shared<ShapedChunk>();
    l->text.assign(text);
    l->font_size = size;
    decode(*l);
    const auto n = static_cast<std::uint32_t>(l->qtext.size());
    l->x_of_u16.assign(n + 1, 0.f);
    const QList<QTextLayout::FormatRange> formats = apply_run_fonts(*l, runs, fonts);
    if (!usable_size(size)) {
        // Nothing is shaped at such a size: every character at 0, a break at the end alone.
        l->ascent = l->descent = 0;
        list_characters(*l);
        l->breaks.push_back(n);
        tabulate_breaks(*l);
        return l;
    }
    const QFont& font = fonts.font(runs.empty() ? Font{} : runs[0].font, size);
    const QTextLine line = lay_out_line(*l, formats, font);
    if (line.isValid()) measure_characters(*l, line, formats, font);
    l->width = l->x_of_u16[n];
    list_characters(*l);
    find_breaks(*l);
    l->segments = l->segments_between(0, n);
    return l;
}

}  // namespace ui::detail
