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

std::string layout_key(std::string_view text, float size, std::span<const TextRun> runs,
                       float wrap) {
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
    key.push_back('\x01');
    key.append(text);
    return key;
}

// Decodes UTF-8 (malformed bytes become U+FFFD, one byte each) and records
// the UTF-16 offset of every byte and the byte offset of every UTF-16 unit.
void decode(LineLayout& l) {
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
struct CoveredRuns {
    std::vector<TextRun> runs;
    std::vector<std::size_t> ids;
};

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
bool character_positions_from_glyphs(LineLayout& l, const QTextLine& line) {
    const auto n = static_cast<std::uint32_t>(l.qtext.size());
    if (n < 256) return false;
    std::uint32_t chars = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        QChar c = l.qtext.at(i);
        if (c.isLowSurrogate()) continue;
        ++chars;
        char32_t cp = c.isHighSurrogate() && i + 1 < n
                          ? QChar::surrogateToUcs4(c, l.qtext.at(i + 1))
                          : c.unicode();
        auto dir = QChar::direction(cp);
        if (dir == QChar::DirR || dir == QChar::DirAL || dir == QChar::DirRLE ||
            dir == QChar::DirRLO || dir == QChar::DirRLI || dir == QChar::DirAN ||
            dir == QChar::DirNSM)
            return false;
    }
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

}  // namespace

// ---------------------------------------------------------------- LineLayout

std::vector<GlyphSegment> LineLayout::segments_between(std::uint32_t from, std::uint32_t to) const {
    std::vector<GlyphSegment> out;
    if (!layout || layout->lineCount() == 0) return out;
    QTextLine qline = layout->lineAt(0);
    for (std::size_t r = 0; r < run_ranges.size(); ++r) {
        auto a = std::max(run_ranges[r].first, from);
        auto b = std::min(run_ranges[r].second, to);
        if (a >= b) continue;
        GlyphSegment seg;
        seg.run = run_ids[r];
        seg.x0 = x_of_u16[a];
        seg.x1 = x_of_u16[b];
        seg.glyphs = qline.glyphRuns(static_cast<int>(a), static_cast<int>(b - a));
        out.push_back(std::move(seg));
    }
    return out;
}

std::uint32_t LineLayout::trim_end(std::uint32_t from, std::uint32_t to) const {
    while (to > from && qtext.at(static_cast<qsizetype>(to) - 1).isSpace()) --to;
    return to;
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
    lines_.clear();
    wrapped_.clear();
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

std::shared_ptr<const LineLayout> TextSystemImpl::line(std::string_view text, float size,
                                                       std::span<const TextRun> runs) {
    CoveredRuns covered = cover(text.size(), runs);
    return line_with_ids(text, size, covered.runs, covered.ids);
}

std::shared_ptr<const LineLayout> TextSystemImpl::line_with_ids(std::string_view text, float size,
                                                                std::span<const TextRun> runs,
                                                                std::span<const std::size_t> ids) {
    std::string key = layout_key(text, size, runs, -2.f);
    for (std::size_t id : ids) append_bytes(key, &id, sizeof id);
    if (auto* hit = lines_.find(key)) return *hit;
    std::shared_ptr<const LineLayout> shaped = shape(text, size, runs, ids);
    lines_.current.emplace(std::move(key), shaped);
    return shaped;
}

std::shared_ptr<LineLayout> TextSystemImpl::shape(std::string_view text, float size,
                                                  std::span<const TextRun> runs,
                                                  std::span<const std::size_t> ids) {
    ++shaped_;
    auto l = std::make_shared<LineLayout>();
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
        l->run_ids.push_back(ids[r]);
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
        if (!character_positions_from_glyphs(*l, qline)) {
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
    l->segments = l->segments_between(0, n);
    return l;
}

namespace {

// The runs of the paragraph in bytes `start` to `end`, keeping the caller's run ids. An empty
// paragraph takes the style of the run it sits in.
CoveredRuns paragraph_runs(const CoveredRuns& covered, std::size_t start, std::size_t end) {
    CoveredRuns out;
    std::size_t pos = 0;
    std::optional<std::size_t> containing;
    for (std::size_t r = 0; r < covered.runs.size(); ++r) {
        std::size_t rs = pos, re = pos + covered.runs[r].len;
        pos = re;
        if (!containing && rs <= start && start <= re) containing = r;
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

// Width of UTF-16 units `a` to `b` of a paragraph, without trailing white space.
float piece_width(const LineLayout& para, std::uint32_t a, std::uint32_t b) {
    return para.x_of_u16[para.trim_end(a, b)] - para.x_of_u16[a];
}

// Widens the layout's minimum content width to the paragraph's widest unbreakable piece and its
// maximum content width to the whole paragraph.
void add_content_widths(TextLayout& out, const LineLayout& para) {
    std::uint32_t prev = 0;
    for (std::uint32_t b : para.breaks) {
        out.min_content_width = std::max(out.min_content_width, piece_width(para, prev, b));
        prev = b;
    }
    auto n = static_cast<std::uint32_t>(para.qtext.size());
    out.max_content_width = std::max(out.max_content_width, piece_width(para, 0, n));
}

// Where the line that starts at `from` ends: at the last break that fits `wrap_width` (at the
// first break when none fits), or at the paragraph's end when the rest fits or nothing wraps.
std::uint32_t line_end(const LineLayout& para, std::uint32_t from, float wrap_width) {
    auto n = static_cast<std::uint32_t>(para.qtext.size());
    const bool wraps = wrap_width >= 0 && piece_width(para, from, n) > wrap_width;
    if (!wraps) return n;
    std::uint32_t best = 0;
    for (std::uint32_t b : para.breaks) {
        if (b <= from) continue;
        if (piece_width(para, from, b) <= wrap_width) {
            best = b;
        } else {
            if (best == 0) best = b;
            break;
        }
    }
    return best == 0 ? n : best;
}

// Appends the lines of a paragraph, wrapped at `wrap_width` (not at all when negative).
void add_lines(TextLayout& out, const std::shared_ptr<const LineLayout>& para, float wrap_width) {
    auto n = static_cast<std::uint32_t>(para->qtext.size());
    std::uint32_t from = 0;
    do {
        std::uint32_t to = line_end(*para, from, wrap_width);
        TextLayout::Line line;
        line.paragraph = para;
        line.from = from;
        line.to = to;
        line.x0 = para->x_of_u16[from];
        line.width = piece_width(*para, from, to);
        line.segments = (from == 0 && to == n) ? para->segments : para->segments_between(from, to);
        out.width = std::max(out.width, line.width);
        out.lines.push_back(std::move(line));
        from = to;
    } while (from < n);
}

}  // namespace

std::shared_ptr<const TextLayout> TextSystemImpl::wrapped(std::string_view text, float size,
                                                          std::span<const TextRun> runs,
                                                          float wrap_width) {
    if (wrap_width >= 0) wrap_width = std::floor(wrap_width * 64.f) / 64.f;
    CoveredRuns covered = cover(text.size(), runs);
    std::string key = layout_key(text, size, covered.runs, wrap_width);
    if (auto* hit = wrapped_.find(key)) return *hit;

    auto out = std::make_shared<TextLayout>();
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        CoveredRuns own = paragraph_runs(covered, start, end);
        auto para = line_with_ids(text.substr(start, end - start), size, own.runs, own.ids);
        if (start == 0) {
            out->ascent = para->ascent;
            out->descent = para->descent;
        }
        add_content_widths(*out, *para);
        add_lines(*out, para, wrap_width);
        if (end >= text.size()) break;
        start = end + 1;
    }
    wrapped_.current.emplace(std::move(key), out);
    return out;
}

void TextSystemImpl::end_frame() {
    lines_.swap();
    wrapped_.swap();
}

bool TextSystemImpl::release_retired(std::chrono::microseconds budget) {
    const auto until = std::chrono::steady_clock::now() + budget;
    bool more = has_retired();
    // A shaped line takes some tens of microseconds to free: look at the clock every few.
    while (more && std::chrono::steady_clock::now() < until) {
        const bool lines_left = lines_.release(4);
        const bool wrapped_left = wrapped_.release(4);
        more = lines_left || wrapped_left;
    }
    return more;
}

// ---------------------------------------------------------------- painting

void paint_segments(QPainter& painter, const LineLayout& paragraph,
                    const std::vector<GlyphSegment>& segments, float x0, float origin_x,
                    float baseline, float line_top, float line_height,
                    std::span<const TextRun> runs) {
    const TextRun fallback{};
    auto run_of = [&](std::size_t id) -> const TextRun& {
        return id < runs.size() ? runs[id] : fallback;
    };
    auto metrics_of = [&](std::size_t id) {
        for (std::size_t i = 0; i < paragraph.run_ids.size(); ++i)
            if (paragraph.run_ids[i] == id) return paragraph.run_metrics[i];
        return RunMetrics{};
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
        QPointF at(origin_x - x0, baseline - paragraph.qt_ascent);
        for (const QGlyphRun& g : seg.glyphs) painter.drawGlyphRun(at, g);
        RunMetrics m = metrics_of(seg.run);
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
