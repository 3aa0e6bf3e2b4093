#include "src/editor_view/layout.hpp"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <string>

#include "morva-types/src/utf8.hpp"
#include "src/base/replace_entries.hpp"
#include "src/base/text.hpp"
#include "src/base/text_diff.hpp"
#include "src/editor_view/runs.hpp"

namespace quillora_desk::editor_view {

Geometry geometry(ui::Bounds bounds) {
    const float width = bounds.size.width;
    const float pad = std::max((width - COLUMN_WIDTH_LIMIT) * 0.5f, SIDE_MARGIN);
    const float column_width = width - 2 * pad;
    return {pad, bounds.origin.x + pad + TEXT_INSET,
            std::max(column_width - TEXT_INSET - RIGHT_INSET, MIN_WRAP_WIDTH)};
}

static std::uint64_t whole_pixels(float width) {
    // Negative widths, NaN and widths too large for the key all count as no width at all or
    // as the largest; the conversion itself must not overflow.
    if (!(width > 0)) return 0;
    if (width >= 1.8e19f) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(width);
}

Reach reach_around(float scroll_y, float height) {
    return {scroll_y - REACH_MARGIN, scroll_y + std::max(height, 0.0f) + REACH_MARGIN};
}

std::uint64_t cache_key(float width, std::uint64_t version) {
    return (whole_pixels(width) * 31) ^ (version << 20);
}

float font_size_for(std::span<const markdown::EditorSpan> spans) {
    for (const markdown::EditorSpan& span : spans) {
        if (span.style != markdown::EditorStyle::Heading) continue;
        switch (span.level) {
            case 1:
                return 21;
            case 2:
                return 18;
            case 3:
                return 16.5f;
            default:
                return BODY_SIZE;
        }
    }
    return BODY_SIZE;
}

namespace {

using markdown::EditorSpan;
using markdown::EditorStyle;
using markdown::LineContext;

std::size_t size_class(float size) {
    if (size == 21) return 1;
    if (size == 18) return 2;
    if (size == 16.5f) return 3;
    return 0;
}

// Lines longer than this are wrapped a window of text at a time, never shaped whole: a pasted
// log or minified JSON of megabytes costs per edit what the edit touched.
constexpr std::size_t LONG_LINE = 4096;
constexpr std::size_t WRAP_WINDOW = 2048;
// The first window is smaller, and each one after it twice as large up to WRAP_WINDOW: an edit
// wraps a visual line or two before its visual lines meet the earlier ones.
constexpr std::size_t FIRST_WRAP_WINDOW = 256;

// How many bytes two lines' runs agree on in font, from their starts and from their ends.
std::pair<std::size_t, std::size_t> same_fonts(std::span<const ui::TextRun> a,
                                               std::span<const ui::TextRun> b) {
    std::size_t head = 0, i = 0;
    while (i < a.size() && i < b.size() && a[i].font == b[i].font) {
        head += std::min(a[i].len, b[i].len);
        if (a[i].len != b[i].len) break;
        ++i;
    }
    std::size_t tail = 0, j = 0;
    while (j < a.size() && j < b.size() && a[a.size() - 1 - j].font == b[b.size() - 1 - j].font) {
        const std::size_t la = a[a.size() - 1 - j].len, lb = b[b.size() - 1 - j].len;
        tail += std::min(la, lb);
        if (la != lb) break;
        ++j;
    }
    return {head, tail};
}

// What a long line looked like at the last wrap, for wrapping it again after an edit.
struct EarlierLine {
    std::size_t size = 0;
    std::span<const VLine> vlines;  // its visual lines, offsets in the earlier text
    std::size_t start = 0;          // where it began in the earlier text
};

// Appends visual lines of one logical line, each below the one before.
struct Adder {
    std::vector<VLine>& out;
    std::size_t index, s0;
    float& y;
    float height, size;
    LineContext context;
    void operator()(std::size_t from, std::size_t to, bool provisional = false) const {
        out.push_back({index, s0 + from, s0 + to, y, height, size, context, provisional});
        y += height;
    }
};

// Wraps logical lines into visual lines.
class Wrapper {
  public:
    // For the text at `version`; the visual lines in the cache are those of its `version`.
    Wrapper(LayoutCache& cache, ui::TextSystem& text_system, const theme::Theme& theme,
            float wrap_width, std::uint64_t version, std::optional<Reach> reach)
        : cache_(cache),
          text_system_(text_system),
          theme_(theme),
          wrap_width_(wrap_width),
          version_(version),
          earlier_version_(cache.version),
          reach_(reach) {}

    // Appends the visual lines of logical line `index` (text `t` at byte `s0`) from height y on.
    void wrap(std::string_view t, std::size_t s0, std::size_t index, LineContext context, float& y,
              std::vector<VLine>& out) {
        wrap(t, markdown::editor_line_spans(t, context), s0, index, context, y, out);
    }

    // Wraps a long line again after an edit that stayed within it: the visual lines before the edit
    // stay, those after it are taken over (moved) once a new visual line ends where an earlier one
    // did, beyond the edit and beyond any change of fonts the edit caused.
    void rewrap(std::string_view t, std::size_t s0, std::size_t index, LineContext context,
                float& y, const EarlierLine& earlier, std::size_t changed_from,
                std::size_t changed_to, std::vector<VLine>& out) {
        std::vector<EditorSpan> spans = markdown::editor_line_spans(t, context);
        const std::optional<std::vector<EditorSpan>> earlier_spans = spans_of(earlier);
        const float size = font_size_for(spans);
        if (!earlier_spans || size != font_size_for(*earlier_spans)) {
            wrap(t, std::move(spans), s0, index, context, y, out);
            return;
        }
        const std::vector<ui::TextRun> runs = measure_runs(spans);
        const auto [font_head, font_tail] = same_fonts(measure_runs(*earlier_spans), runs);
        const std::size_t dirty_from = std::min(changed_from, font_head);
        const std::size_t dirty_to = std::max(changed_to, t.size() - std::min(font_tail, t.size()));
        const std::ptrdiff_t shift =
            static_cast<std::ptrdiff_t>(t.size()) - static_cast<std::ptrdiff_t>(earlier.size);

        // A visual line depends on the text up to the end of the visual line after it: keep those
        // before the visual line that ends before the change starts.
        const auto first_touched = std::lower_bound(
            earlier.vlines.begin(), earlier.vlines.end(), dirty_from,
            [&](const VLine& v, std::size_t at) { return v.end - earlier.start < at; });
        // Provisional visual lines start nowhere that wrapping on shaped text would: it goes on
        // from the first of them at the latest. They are the last visual lines of the line.
        const auto first_provisional =
            std::partition_point(earlier.vlines.begin(), earlier.vlines.end(),
                                 [](const VLine& v) { return !v.provisional; });
        const auto touched = static_cast<std::size_t>(first_touched - earlier.vlines.begin());
        const std::size_t restart =
            std::min(touched == 0 ? 0 : touched - 1,
                     static_cast<std::size_t>(first_provisional - earlier.vlines.begin()));
        const LineEdit edit{t, earlier, earlier.vlines.subspan(restart), shift, changed_to, size};
        Adder add{out, index, s0, y, size * LINE_HEIGHT_FACTOR, size, context};
        std::size_t count = 0;
        if (!rewrapped_away(edit, touched, restart, count, add)) {
            for (; count < restart; ++count) {
                add(edit.local(earlier.vlines[count]), earlier.vlines[count].end - earlier.start);
            }
            const std::size_t from =
                restart < earlier.vlines.size() ? edit.local(earlier.vlines[restart]) : 0;
            vlines_from(t, runs, run_starts(runs), size, std::min(from, t.size()), count, add,
                        [&](std::size_t at) {
                            return join_earlier(edit, dirty_to, at, count, add) ||
                                   (beyond_reach(y) && at < t.size() &&
                                    (provisionally(edit, at, count, add), true));
                        });
        }
        remember(t, s0, std::move(spans));
    }

    // About how many visual lines the whole text `t` takes: one per logical line and one more for
    // every wrap width of body text. A long text's visual lines are written once into room made for
    // them, not copied along as the list grows.
    std::size_t expected_vlines(std::string_view t) {
        const auto lines = static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n')) + 1;
        const float advance = ascii_advance(BODY_SIZE);
        if (!std::isfinite(advance) || !(wrap_width_ > advance)) return lines;
        return lines +
               static_cast<std::size_t>(static_cast<float>(t.size()) * advance / wrap_width_);
    }

    // Wraps the provisional visual lines of a logical line (text `t` at byte `s0`, index `index`)
    // on shaped text, from the first of them, `vlines`, which stands at height y, through the
    // reach; they go on provisionally beyond it. `before` visual lines of the line precede them.
    void settle(std::string_view t, std::size_t s0, std::size_t index, LineContext context,
                float& y, std::span<const VLine> vlines, std::size_t before,
                std::vector<VLine>& out) {
        std::vector<EditorSpan> spans = remembered_spans(t, s0, context);
        const float size = font_size_for(spans);
        const std::vector<ui::TextRun> runs = measure_runs(spans);
        Adder add{out, index, s0, y, size * LINE_HEIGHT_FACTOR, size, context};
        std::size_t count = before;
        const auto past_reach = [&](std::size_t at) {
            if (!beyond_reach(y) || at >= t.size()) return false;
            add_rest(vlines, s0, 0, at, count, add, true);
            return true;
        };
        vlines_from(t, runs, run_starts(runs), size, vlines.front().start - s0, count, add,
                    past_reach);
        remember(t, s0, std::move(spans));
    }

  private:
    // A long line's edit as rewrap sees it: the line now and its visual lines before, from where
    // wrapping may start again, and how far the rest of it moved.
    struct LineEdit {
        std::string_view t;
        const EarlierLine& earlier;
        std::span<const VLine> later;
        std::ptrdiff_t shift;
        std::size_t changed_to;  // the end of the change, in the line now
        float size;

        std::size_t local(const VLine& v) const { return v.start - earlier.start; }
        std::size_t moved(std::size_t old_local) const {
            return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(old_local) + shift);
        }
    };

    // The edits that wrap nothing on shaped text, whose visual lines are made here: one beyond the
    // line's last visual line (it has SEGMENT_LIMIT visual lines) changes none, and one among
    // provisional visual lines away from the reach cuts provisionally what it touched.
    bool rewrapped_away(const LineEdit& edit, std::size_t touched, std::size_t restart,
                        std::size_t& count, const Adder& add) {
        const std::span<const VLine> vlines = edit.earlier.vlines;
        const bool beyond_last = touched == vlines.size() && touched >= SEGMENT_LIMIT;
        const bool away =
            touched < vlines.size() && vlines[restart].provisional && out_of_reach(vlines[touched]);
        if (!beyond_last && !away) return false;
        for (; count < touched; ++count) {
            const VLine& kept = vlines[count];
            add(edit.local(kept), kept.end - edit.earlier.start, kept.provisional);
        }
        if (away) provisionally(edit, edit.local(vlines[touched]), count, add);
        return true;
    }

    // Once a new visual line ends beyond the edit where an earlier visual line began, moved, the
    // earlier visual lines from there on are the visual lines again.
    bool join_earlier(const LineEdit& edit, std::size_t dirty_to, std::size_t at,
                      std::size_t& count, const Adder& add) {
        if (at < dirty_to || at >= edit.t.size()) return false;
        const auto old_at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) - edit.shift);
        const auto same =
            std::lower_bound(edit.later.begin(), edit.later.end(), old_at,
                             [&](const VLine& v, std::size_t o) { return edit.local(v) < o; });
        if (same == edit.later.end() || edit.local(*same) != old_at) return false;
        add_rest(edit.later.subspan(static_cast<std::size_t>(same - edit.later.begin())),
                 edit.earlier.start, edit.shift, at, count, add, false);
        return true;
    }

    // The line from byte `at` on, provisionally: cut by estimate through the visual lines the
    // change touched, then where the earlier visual lines were, moved.
    void provisionally(const LineEdit& edit, std::size_t at, std::size_t& count, const Adder& add) {
        if (at < edit.changed_to) {
            const auto old_end =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(edit.changed_to) - edit.shift);
            const auto after = std::upper_bound(
                edit.later.begin(), edit.later.end(), old_end,
                [&](std::size_t o, const VLine& v) { return o < v.end - edit.earlier.start; });
            const std::size_t until = after == edit.later.end()
                                          ? edit.t.size()
                                          : edit.moved(after->end - edit.earlier.start);
            estimate(edit.t, at, edit.size, count, add, until);
            at = until;
        }
        if (at < edit.t.size()) {
            add_rest(edit.later, edit.earlier.start, edit.shift, at, count, add, true);
        }
    }

    void wrap(std::string_view t, std::vector<EditorSpan> spans, std::size_t s0, std::size_t index,
              LineContext context, float& y, std::vector<VLine>& out) {
        const float size = font_size_for(spans);
        Adder add{out, index, s0, y, size * LINE_HEIGHT_FACTOR, size, context};
        if (t.empty() || fits_unshaped(t, size)) {
            add(0, t.size());
            return;
        }
        if (estimated_out_of_reach(t, size, add)) return;
        const std::vector<ui::TextRun> runs = measure_runs(spans);
        std::size_t count = 0;
        vlines_from(t, runs, run_starts(runs), size, 0, count, add, [&](std::size_t at) {
            if (!beyond_reach(y) || at >= t.size()) return false;
            estimate(t, at, size, count, add);
            return true;
        });
        remember(t, s0, std::move(spans));
    }

    // Whether content y lies below the reach, where visual lines are provisional.
    bool beyond_reach(float y) const { return reach_ && y > reach_->bottom; }
    bool out_of_reach(const VLine& v) const {
        return reach_ && (v.y > reach_->bottom || v.y + v.height < reach_->top);
    }

    // A line that lies wholly outside the reach by its estimate is cut provisionally.
    bool estimated_out_of_reach(std::string_view t, float size, const Adder& add) {
        if (!reach_ || (add.y <= reach_->bottom && add.y >= reach_->top)) return false;
        const std::size_t vlines = add.out.size();
        const float top = add.y;
        std::size_t count = 0;
        estimate(t, 0, size, count, add);
        if (top > reach_->bottom || add.y < reach_->top) return true;
        add.out.resize(vlines);
        add.y = top;
        return false;
    }

    // Provisional visual lines of line t from byte s on: each ends after the last space or hyphen
    // that fits by the widest ASCII advance for ASCII characters and an em for the others
    // (what CJK text takes), else after the last character that fits, else after one.
    // The visual lines end at `end` (of a character), the line's end unless given.
    void estimate(std::string_view t, std::size_t s, float size, std::size_t& count,
                  const Adder& add, std::size_t end = std::string_view::npos) {
        float ascii = ascii_advance(size);
        if (!std::isfinite(ascii)) ascii = size * 0.6f;
        end = std::min(end, t.size());
        while (s < end && count < SEGMENT_LIMIT) {
            float x = 0;
            std::size_t q = s, last_fit = s, last_break = s;
            while (q < end) {
                const auto c = static_cast<unsigned char>(t[q]);
                const float advance = c < 0x80 ? ascii : size;
                if (q > s && x + advance > wrap_width_) break;
                x += advance;
                q += c < 0x80 ? 1 : morva_types::utf8::decode(t, q).len;
                last_fit = q;
                if (c == ' ' || c == '-') last_break = q;
            }
            const std::size_t vline_end = q >= end ? end : last_break > s ? last_break : last_fit;
            add(s, vline_end, true);
            ++count;
            s = vline_end;
        }
    }

    // The rest of a line from byte `at` on, cut where the visual lines `old` of the line before an
    // edit were (offsets of the earlier text, in which the line began at `base`; the rest has
    // moved by `shift`): provisional, or as they were when they join where a visual line ended.
    void add_rest(std::span<const VLine> old, std::size_t base, std::ptrdiff_t shift,
                  std::size_t at, std::size_t& count, const Adder& add, bool provisional) {
        const auto moved = [&](std::size_t offset) {
            return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(offset - base) + shift);
        };
        const auto it =
            std::upper_bound(old.begin(), old.end(), at,
                             [&](std::size_t a, const VLine& v) { return a < moved(v.end); });
        for (auto vline = it; vline != old.end() && count < SEGMENT_LIMIT; ++vline, ++count) {
            add(vline == it ? at : moved(vline->start), moved(vline->end),
                provisional || vline->provisional);
        }
    }

    // The colouring of a long line kept from its last wrap, or read again.
    std::vector<EditorSpan> remembered_spans(std::string_view t, std::size_t s0,
                                             LineContext context) {
        std::optional<std::vector<EditorSpan>> kept = kept_spans(version_, s0, t.size());
        return kept ? std::move(*kept) : markdown::editor_line_spans(t, context);
    }

    // The colouring kept of the long line of `size` bytes at `start` in the text at `version`.
    std::optional<std::vector<EditorSpan>> kept_spans(std::uint64_t version, std::size_t start,
                                                      std::size_t size) const {
        const auto& kept = cache_.long_line;
        if (kept && kept->version == version && kept->start == start &&
            kept->end - kept->start == size) {
            return kept->spans;
        }
        return std::nullopt;
    }

    // Keeps the colouring of a long line for its next edit and for painting.
    void remember(std::string_view t, std::size_t s0, std::vector<EditorSpan> spans) {
        if (t.size() <= LONG_LINE) return;
        cache_.long_line =
            LayoutCache::LongLineSpans{version_, s0, s0 + t.size(), std::move(spans)};
    }

    // The colouring of the line before the edit, when it was remembered: the text before the
    // edit is gone.
    std::optional<std::vector<EditorSpan>> spans_of(const EarlierLine& earlier) const {
        return kept_spans(earlier_version_, earlier.start, earlier.size);
    }

    // The visual lines of line t from byte s on, until `done(end of a vline)` says the rest is
    // known, the line ends or it has SEGMENT_LIMIT visual lines. A short line is shaped whole; a
    // long one a window at a time, each starting where a visual line does, as the visual line is
    // painted.
    template <class Done>
    void vlines_from(std::string_view t, std::span<const ui::TextRun> runs,
                     std::span<const std::size_t> starts, float size, std::size_t s,
                     std::size_t& count, const Adder& add, Done&& done) {
        std::size_t next_window = t.size() > LONG_LINE ? FIRST_WRAP_WINDOW : t.size();
        while (s < t.size() && count < SEGMENT_LIMIT) {
            std::size_t window = next_window;
            for (;;) {
                std::size_t end = t.size();
                if (t.size() - s > window) {
                    end = morva_types::utf8::floor_boundary(t, s + window);
                    if (end <= s) end = s + morva_types::utf8::decode(t, s).len;
                }
                const std::string_view in_window = t.substr(s, end - s);
                // Wrapping measures each line once; painting shapes (and keeps) what is seen.
                const ui::ShapedLine shaped =
                    text_system_.shape_line_once(in_window, size, clip_runs(runs, starts, s, end));
                ++cache_.shaped_lines;
                const bool to_line_end = end == t.size();
                const float width = shaped.width();
                std::size_t at = 0, made = 0;
                while (at < in_window.size() && count < SEGMENT_LIMIT) {
                    const float xs = shaped.x_for_index(at);
                    std::size_t vline_end = in_window.size();
                    if (width - xs > wrap_width_) {
                        vline_end = segment_end(in_window, at, xs, shaped);
                    } else if (!to_line_end) {
                        break;  // the visual line may go on beyond the window
                    }
                    add(s + at, s + vline_end);
                    ++count;
                    ++made;
                    at = vline_end;
                    if (done(s + at)) return;
                }
                // A window that held not even one whole visual line is widened.
                if (made == 0 && !to_line_end) {
                    window *= 2;
                    continue;
                }
                s += at;
                next_window = std::max(std::min(next_window * 2, WRAP_WINDOW), window);
                break;
            }
        }
    }

    // The line's runs with neighbours of one font merged: colours and underlines move no
    // glyph, and fewer runs shape faster.
    std::vector<ui::TextRun> measure_runs(std::span<const EditorSpan> spans) const {
        std::vector<ui::TextRun> runs;
        for (ui::TextRun& run : editor_runs(spans, theme_)) {
            if (!runs.empty() && runs.back().font == run.font) {
                runs.back().len += run.len;
                continue;
            }
            run.color = ui::black();
            run.underline.reset();
            runs.push_back(std::move(run));
        }
        return runs;
    }

    // Where the visual line starting at s ends: after the last space or hyphen that fits, else
    // after the last character that fits, else after one character.
    std::size_t segment_end(std::string_view t, std::size_t s, float xs,
                            const ui::ShapedLine& shaped) const {
        std::size_t last_fit = 0, last_break = 0;
        for (std::size_t q = s; q < t.size();) {
            const char c = t[q];
            q += morva_types::utf8::decode(t, q).len;
            if (shaped.x_for_index(q) - xs > wrap_width_) break;
            last_fit = q;
            if (c == ' ' || c == '-') last_break = q;
        }
        if (last_break > s) return last_break;
        if (last_fit > s) return last_fit;
        return s + morva_types::utf8::decode(t, s).len;
    }

    // A line of printable ASCII whose length times the widest such character (with room for
    // rounding) fits needs no shaping: it is one visual line whatever its glyphs are.
    bool fits_unshaped(std::string_view t, float size) {
        if (!std::all_of(t.begin(), t.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) {
            return false;
        }
        const float bound = static_cast<float>(t.size()) * ascii_advance(size) * 1.02f + 1.0f;
        return bound <= wrap_width_;
    }

    float ascii_advance(float size) {
        std::optional<float>& slot = cache_.ascii_advance[size_class(size)];
        if (slot) return *slot;
        std::string sample;
        for (char c = 0x20; c <= 0x7E; ++c) sample.push_back(c);
        // The faces the editor's runs use: regular, bold and italic.
        const std::vector<EditorSpan> faces = {
            {1, EditorStyle::Plain, 0}, {1, EditorStyle::Bold, 0}, {1, EditorStyle::Italic, 0}};
        const std::vector<ui::TextRun> runs = editor_runs(faces, theme_);
        float widest = 0;
        for (const ui::TextRun& face : runs) {
            ui::TextRun run = face;
            run.len = sample.size();
            const ui::ShapedLine shaped = text_system_.shape_line(sample, size, run);
            const auto glyphs = shaped.glyphs();
            for (std::size_t i = 0; i < glyphs.size(); ++i) {
                const float next = i + 1 < glyphs.size() ? glyphs[i + 1].x : shaped.width();
                widest = std::max(widest, next - glyphs[i].x);
            }
        }
        // Without glyph positions nothing is known: every line is then shaped.
        slot = widest > 0 ? widest : std::numeric_limits<float>::infinity();
        return *slot;
    }

    LayoutCache& cache_;
    ui::TextSystem& text_system_;
    const theme::Theme& theme_;
    float wrap_width_;
    std::uint64_t version_, earlier_version_;
    std::optional<Reach> reach_;
};

// Calls f(line text, start offset) for each logical line of text[from, to].
template <class F>
void for_each_line(std::string_view text, std::size_t from, std::size_t to, F&& f) {
    std::size_t start = from;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string_view::npos || nl > to ? to : nl;
        f(text.substr(start, end - start), start);
        if (end >= to) break;
        start = end + 1;
    }
}

// The context below the logical lines of text[from, to], the first of which lies in `context`.
LineContext context_after_lines(std::string_view text, std::size_t from, std::size_t to,
                                LineContext context) {
    for_each_line(text, from, to, [&](std::string_view line, std::size_t) {
        context = markdown::context_after(context, line);
    });
    return context;
}

// The logical lines an edit wraps again: from the start of the line where it begins to the end
// of the line where it ends, in the new text (`new_to`) and in the old one (`old_to`), with the
// visual lines of the old layout that start them and follow them.
struct EditedLines {
    std::size_t from = 0, new_to = 0, old_to = 0;
    std::size_t first = 0, after = 0;          // indices of visual lines
    LineContext context = LineContext::Prose;  // where the first line lies
};

// The first index from `low` on whose visual line fails `before`, which holds for a leading run.
template <class Before>
std::size_t first_not(const VLines& vlines, std::size_t low, Before before) {
    return *std::ranges::partition_point(std::views::iota(low, vlines.size()),
                                         [&](std::size_t i) { return before(vlines[i]); });
}

EditedLines edited_lines(const VLines& vlines, std::string_view now,
                         const text::TextChange& change) {
    EditedLines lines;
    lines.from = text::line_start(now, change.offset);
    lines.new_to = text::line_end(now, change.end_after());
    lines.old_to = lines.new_to - change.inserted + change.removed;
    lines.first = first_not(vlines, 0, [&](const VLine& v) { return v.start < lines.from; });
    const auto old_after = [&] {
        return first_not(vlines, lines.first,
                         [&](const VLine& v) { return v.start <= lines.old_to; });
    };
    lines.after = old_after();
    // The visual lines before the edit know where its first line lies.
    if (lines.first != vlines.size()) {
        lines.context = vlines.stored()[lines.first].context;
    } else if (lines.from > 0) {
        lines.context = context_after_lines(now, 0, lines.from - 1, LineContext::Prose);
    }
    // An edit that opens or closes a fenced block moves every line after it to the other side
    // of a fence: those are coloured, and wrapped, again too.
    if (lines.after != vlines.size() &&
        vlines.stored()[lines.after].context !=
            context_after_lines(now, lines.from, lines.new_to, lines.context)) {
        lines.new_to = now.size();
        lines.old_to = now.size() - change.inserted + change.removed;
        lines.after = old_after();
    }
    return lines;
}

// Brings the visual lines of the text before `change` up to date with the text after it, `now`.
void rewrap_change(LayoutCache& cache, std::string_view now, const text::TextChange& change,
                   Wrapper& wrapper) {
    // Only the logical lines between the first and the last changed byte are wrapped again;
    // the visual lines before them stay and those after them move.
    const std::size_t before_size = now.size() - change.inserted + change.removed;
    const auto [from, new_to, old_to, head, after_index, context] =
        edited_lines(cache.vlines, now, change);
    // The visual lines up to the edited ones' end are read as stored below.
    cache.vlines.settle_before(after_index + 1);
    const std::vector<VLine>& vlines = cache.vlines.stored();
    const auto first = vlines.begin() + static_cast<std::ptrdiff_t>(head);
    const auto after = vlines.begin() + static_cast<std::ptrdiff_t>(after_index);
    const std::size_t first_line = first == vlines.end() ? 0 : first->line;
    const std::size_t old_lines =
        (after == vlines.end() ? vlines.back().line + 1 : after->line) - first_line;

    std::vector<VLine> region;
    const float top = first == vlines.end() ? cache.total_height : first->y;
    float y = top;
    std::size_t index = first_line;
    const std::string_view changed_line = now.substr(from, new_to - from);
    if (old_lines == 1 && first != after && changed_line.size() > LONG_LINE &&
        changed_line.find('\n') == std::string_view::npos) {
        // An edit within one long line: only the visual lines around it are wrapped again.
        const EarlierLine earlier{
            old_to - from, std::span<const VLine>(&*first, static_cast<std::size_t>(after - first)),
            from};
        wrapper.rewrap(changed_line, from, index++, context, y, earlier, change.offset - from,
                       change.end_after() - from, region);
    } else {
        LineContext line_context = context;
        for_each_line(now, from, new_to, [&](std::string_view line, std::size_t start) {
            wrapper.wrap(line, start, index++, line_context, y, region);
            line_context = markdown::context_after(line_context, line);
        });
    }
    const std::size_t new_lines = index - first_line;

    // Where the new visual lines stand just where the old ones stood, with the same heights, the
    // tops after them stay as they were; otherwise heights are summed again in order, so that the
    // tops come out exactly as a full rebuild would make them.
    const auto old_count = static_cast<std::size_t>(after - first);
    bool same_heights = region.size() == old_count;
    for (std::size_t k = 0; same_heights && k < old_count; ++k) {
        same_heights = region[k].height == first[static_cast<std::ptrdiff_t>(k)].height;
    }
    const std::size_t tail_start = head + region.size();
    // Offsets and line numbers after the change move by it.
    cache.vlines.replace(
        head, head + old_count, region,
        static_cast<std::ptrdiff_t>(now.size()) - static_cast<std::ptrdiff_t>(before_size),
        static_cast<std::ptrdiff_t>(new_lines) - static_cast<std::ptrdiff_t>(old_lines));
    if (!same_heights) {
        std::vector<VLine>& tail = cache.vlines.stored();
        for (std::size_t i = tail_start; i < tail.size(); ++i) {
            tail[i].y = y;
            y += tail[i].height;
        }
        cache.total_height = y;
    }
}

// Sums the heights again from visual line `from` on.
void restack(LayoutCache& cache, std::size_t from) {
    std::vector<VLine>& vlines = cache.vlines.stored();
    float y = from == 0 ? 0 : vlines[from - 1].y + vlines[from - 1].height;
    for (std::size_t i = from; i < vlines.size(); ++i) {
        vlines[i].y = y;
        y += vlines[i].height;
    }
    cache.total_height = y;
}

// Wraps on shaped text the provisional visual lines that lie within the reach, each logical line
// from its first provisional visual line on; the tops after them are summed again once.
void settle_reach(LayoutCache& cache, std::string_view text, Reach reach, Wrapper& wrapper) {
    std::vector<VLine>& vlines = cache.vlines.stored();
    bool restacking = false;
    std::size_t i = cache.vlines_between(reach.top, reach.bottom).first;
    for (; i < vlines.size(); ++i) {
        if (restacking) vlines[i].y = vlines[i - 1].y + vlines[i - 1].height;
        if (vlines[i].y > reach.bottom) break;
        if (!vlines[i].provisional) continue;
        const std::size_t line = cache.vlines[i].line;
        std::size_t first = i, from = i, after = i;
        while (first > 0 && cache.vlines[first - 1].line == line) --first;
        while (from > first && vlines[from - 1].provisional) --from;
        while (after < vlines.size() && cache.vlines[after].line == line) ++after;
        // The logical line's visual lines are read and replaced as stored.
        cache.vlines.settle_before(after);
        const std::size_t s0 = vlines[first].start;
        const std::string_view t = text.substr(s0, vlines[after - 1].end - s0);
        std::vector<VLine> region;
        float y = vlines[from].y;
        wrapper.settle(t, s0, line, vlines[from].context, y,
                       std::span<const VLine>(vlines).subspan(from, after - from), from - first,
                       region);
        cache.vlines.replace(from, after, region);
        i = from + region.size() - 1;
        restacking = true;
    }
    if (restacking) restack(cache, i);
}

}  // namespace

void LayoutCache::update(std::string_view now, std::uint64_t version,
                         std::optional<text::TextChange> change, float width,
                         ui::TextSystem& text_system, const theme::Theme& theme,
                         std::optional<Reach> reach) {
    const std::uint64_t new_key = cache_key(width, version);
    const float new_wrap_width = geometry({{0, 0}, {width, 0}}).wrap_width;
    Wrapper wrapper(*this, text_system, theme, new_wrap_width, version, reach);
    if (new_key == key) {
        // Scrolling brings provisional visual lines into the reach.
        if (reach) {
            shaped_lines = 0;
            settle_reach(*this, now, *reach, wrapper);
        }
        return;
    }
    shaped_lines = 0;

    // Lines kept from the last pass must have been wrapped at exactly this width, and the
    // change since must be known.
    const bool incremental = change && wrap_width == new_wrap_width && !vlines.empty();
    if (!incremental) {
        // Measured again now and then, in case the editor's font has changed.
        ascii_advance.fill(std::nullopt);
        std::vector<VLine>& fresh = vlines.reset();
        fresh.reserve(wrapper.expected_vlines(now));
        float y = 0;
        std::size_t index = 0;
        LineContext context = LineContext::Prose;
        for_each_line(now, 0, now.size(), [&](std::string_view line, std::size_t start) {
            wrapper.wrap(line, start, index++, context, y, fresh);
            context = markdown::context_after(context, line);
        });
        total_height = y;
    } else if (!change->changes_nothing()) {
        rewrap_change(*this, now, *change, wrapper);
    }
    if (reach) settle_reach(*this, now, *reach, wrapper);
    key = new_key;
    wrap_width = new_wrap_width;
    this->version = version;
}

std::optional<std::size_t> LayoutCache::vline_containing(std::size_t offset) const {
    // Ends never decrease from visual line to visual line, so the first visual line ending at or
    // after the offset is the only candidate.
    const std::size_t at = first_not(vlines, 0, [&](const VLine& v) { return v.end < offset; });
    if (at == vlines.size() || vlines[at].start > offset) return std::nullopt;
    return at;
}

std::size_t LayoutCache::vline_at_y(float y) const {
    // Tops and heights are exact as stored.
    const std::vector<VLine>& vlines = this->vlines.stored();
    const auto it = std::upper_bound(vlines.begin(), vlines.end(), y,
                                     [](float value, const VLine& v) { return value < v.y; });
    return it == vlines.begin() ? 0 : static_cast<std::size_t>(it - vlines.begin()) - 1;
}

std::pair<std::size_t, std::size_t> LayoutCache::vlines_between(float top, float bottom) const {
    const std::vector<VLine>& vlines = this->vlines.stored();
    const auto first = std::lower_bound(vlines.begin(), vlines.end(), top,
                                        [](const VLine& v, float t) { return v.y + v.height < t; });
    const auto last = std::upper_bound(first, vlines.end(), bottom,
                                       [](float b, const VLine& v) { return b < v.y; });
    return {static_cast<std::size_t>(first - vlines.begin()),
            static_cast<std::size_t>(last - vlines.begin())};
}

void move_vline(VLine& v, std::ptrdiff_t bytes, std::ptrdiff_t lines) {
    v.start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(v.start) + bytes);
    v.end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(v.end) + bytes);
    v.line = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(v.line) + lines);
}

}  // namespace quillora_desk::editor_view
