#include "src/markdown/long_lines.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "morva-types/src/utf8.hpp"

namespace quillora_desk::markdown {

namespace {

// One in this many of the places where a cut may fall takes it: in prose a thousand words or so
// apart, far more than a slice's least length, so that after an edit the cuts of the new text
// meet those of the old at the first place that takes one.
constexpr std::uint32_t CUT_SPREAD = 1024;
// Whether white space takes a cut depends on the four bytes before it.
bool takes_cut(std::string_view text, std::size_t space) {
    std::uint32_t before = 0;
    if (space >= 4) {
        // One load: copied byte by byte, the bytes would be read back as one word before their
        // stores had landed, which stalls every white space of the line.
        std::memcpy(&before, text.data() + space - 4, 4);
    } else {
        std::memcpy(&before, text.data(), space);
    }
    return ((before * 2654435761u) >> 16) % CUT_SPREAD == 0;
}

// The first place from `at` to `end` at which the white space there takes a cut, or reaches
// `most` (there any white space does).
std::optional<std::size_t> first_cut(std::string_view text, std::size_t at, std::size_t end,
                                     std::size_t most) {
    const auto cuts = [&](std::size_t space) { return space >= most || takes_cut(text, space); };
#if defined(__SSE2__)
    // Sixteen bytes at a time: prose has white space every few bytes.
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    for (; at + 16 <= end; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        auto found = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab))));
        for (; found != 0; found &= found - 1) {
            const std::size_t at_space = at + static_cast<std::size_t>(__builtin_ctz(found));
            if (cuts(at_space)) return at_space;
        }
    }
#endif
    for (; at < end; ++at) {
        if ((text[at] == ' ' || text[at] == '\t') && cuts(at)) return at;
    }
    return std::nullopt;
}

bool splits(const Span& span) {
    return span.kind != Span::Math && span.kind != Span::DisplayMath && span.kind != Span::Image;
}

std::size_t line_bytes(const Spans& spans) {
    std::size_t bytes = 0;
    for (const Span& span : spans) bytes += span.text.size();
    return bytes;
}

// The bytes of a span's source before its text and after it.
std::size_t opener_bytes(const Span& span) {
    switch (span.kind) {
        case Span::Text:
            return 0;
        case Span::Bold:
        case Span::Strike:
        case Span::Image:
        case Span::DisplayMath:
            return 2;
        default:
            return 1;
    }
}

std::size_t closer_bytes(const Span& span) {
    switch (span.kind) {
        case Span::Text:
            return 0;
        case Span::Bold:
        case Span::Strike:
        case Span::DisplayMath:
            return 2;
        case Span::Link:
        case Span::Image:
            return 3 + span.url.size();  // "](", the target, ")"
        default:
            return 1;
    }
}

void append_source(std::string& out, const Span& span, bool opens, bool closes) {
    static constexpr std::string_view OPENERS[] = {"", "**", "*", "`", "[", "$", "~~", "![", "$$"};
    static constexpr std::string_view CLOSERS[] = {"", "**", "*", "`", "](", "$", "~~", "](", "$$"};
    const auto kind = static_cast<std::size_t>(span.kind);
    if (opens) out += OPENERS[kind];
    out += span.text;
    if (!closes) return;
    out += CLOSERS[kind];
    if (span.kind == Span::Link || span.kind == Span::Image) {
        out += span.url;
        out += ')';
    }
}

// Cuts spans into slices, keeping where each slice ends in the line's source.
class Cutter {
  public:
    // The first slice begins at byte `src` of the line.
    explicit Cutter(std::size_t src = 0) : src_(src) {}

    void feed(Span span) {
        if (splits(span)) {
            open(span);
            more(span.text);
            close();
        } else {
            take_whole(std::move(span));
        }
    }

    // A span that may be cut, given as its kind and target, then its text bit by bit, then its
    // end: a cut is made once the text so far decides it.
    void open(const Span& span) {
        kind_ = span.kind;
        url_ = span.url;
        closer_ = closer_bytes(span);
        text_src_ = src_ + opener_bytes(span);
        text_.clear();
        base_ = from_ = 0;
        cut_in_span_ = false;
    }
    void more(std::string_view text) {
        text_ += text;
        cut_what_is_known();
    }
    void close() {
        if (from_ < text_.size()) {
            bytes_ += text_.size() - from_;
            add(Span{kind_, text_.substr(from_), url_});
        } else if (cut_in_span_) {
            cuts_->slices.back().carried = false;  // the cut fell at the span's end
        }
        src_ = text_src_ + base_ + text_.size() + closer_;
    }

    CutLine finish() && {
        if (!slice_.empty()) {
            end_slice({src_, false, true, {}});
        } else if (!cuts_->slices.empty()) {
            cuts_->slices.back() = {src_, false, true, cuts_->slices.back().kinds};
        }
        return {std::move(slices_), std::move(cuts_)};
    }

    const std::vector<LineCuts::Slice>& cuts() const { return cuts_->slices; }
    std::vector<Spans>& slices() { return slices_; }

  private:
    void add(Span span) {
        count_byte_kinds(span.text, kinds_);
        slice_.push_back(std::move(span));
    }

    void take_whole(Span span) {
        bytes_ += span.text.size();
        src_ += opener_bytes(span) + span.text.size() + closer_bytes(span);
        add(std::move(span));
        if (bytes_ >= SLICE_MAX_BYTES) end_slice({src_, false, true, {}});
    }

    // Cuts the open span after white space where a cut falls, as far as its text so far tells;
    // what was put into slices is let go but for the four bytes a cut looks back at.
    void cut_what_is_known() {
        while (const std::optional<Cut> cut = next_cut(text_, from_)) {
            add(Span{kind_, text_.substr(from_, cut->at - from_), url_});
            end_slice({text_src_ + base_ + cut->at,
                       true,
                       kind_ == Span::Text && !cut->between_characters,
                       {}});
            cut_in_span_ = true;
            from_ = cut->at;
        }
        if (from_ > 2 * SLICE_MIN_BYTES) {
            text_.erase(0, from_ - 4);
            base_ += from_ - 4;
            from_ = 4;
        }
    }

    struct Cut {
        std::size_t at = 0;
        bool between_characters = false;  // not after white space
    };

    // Where in `text` the slice that holds bytes_ bytes and then text[from, …) ends, if it does.
    std::optional<Cut> next_cut(std::string_view text, std::size_t from) const {
        // The byte of `text` with which the slice would run `length` bytes.
        const auto byte_for = [&](std::size_t length) {
            return length > bytes_ ? from + length - bytes_ - 1 : from;
        };
        const std::size_t hard = byte_for(SLICE_MAX_BYTES + SLICE_MIN_BYTES);
        if (const auto space = first_cut(text, byte_for(SLICE_MIN_BYTES),
                                         std::min(text.size(), hard), byte_for(SLICE_MAX_BYTES))) {
            return Cut{*space + 1, false};
        }
        if (hard >= text.size()) return std::nullopt;
        // Nothing to cut after within reach: between two characters.
        std::size_t last = hard;
        while (last + 1 < text.size() &&
               morva_types::utf8::is_continuation(static_cast<unsigned char>(text[last + 1]))) {
            ++last;
        }
        return Cut{last + 1, true};
    }

    void end_slice(LineCuts::Slice cut) {
        cut.kinds = kinds_;
        cuts_->slices.push_back(cut);
        slices_.push_back(std::move(slice_));
        slice_.clear();
        bytes_ = 0;
        kinds_ = {};
    }

    std::vector<Spans> slices_;
    std::shared_ptr<LineCuts> cuts_ = std::make_shared<LineCuts>();
    Spans slice_;
    std::size_t bytes_ = 0;  // in the slice so far
    ByteKinds kinds_;        // of the slice so far
    std::size_t src_ = 0;    // the byte of the line's source where the next span begins
    // The open span: its kind, target and closer, where its text begins in the source, its text
    // from byte base_ of it on, and where in that the slice being made takes it up.
    Span::Kind kind_ = Span::Text;
    std::string url_;
    std::size_t closer_ = 0, text_src_ = 0;
    std::string text_;
    std::size_t base_ = 0, from_ = 0;
    bool cut_in_span_ = false;
};

CutLine cut_spans(Spans spans) {
    if (line_bytes(spans) <= LONG_LINE_BYTES) {
        CutLine whole;
        whole.slices.push_back(std::move(spans));
        return whole;
    }
    Cutter cutter;
    for (Span& span : spans) cutter.feed(std::move(span));
    return std::move(cutter).finish();
}

// Bytes that make or meet markup: an edit that holds none of them, between two bytes that are
// none of them either, changes the text of the span it falls in and nothing else.
bool is_markup(char c) {
    return std::string_view("$`*~_![]()|").find(c) != std::string_view::npos;
}

bool holds_markup(std::string_view text) {
    return std::any_of(text.begin(), text.end(), is_markup);
}

}  // namespace

std::vector<Spans> cut_long_line(Spans spans) {
    return cut_spans(std::move(spans)).slices;
}

CutLine cut_line(std::string_view line) {
    return cut_spans(parse_inline(line));
}

namespace {

// Cutting a line again after an edit, from the slices around it on.
class Recut {
  public:
    Recut(const std::vector<Spans>& slices, const LineCuts& cuts, std::string_view line,
          std::size_t at, std::size_t removed, std::size_t inserted)
        : slices_(slices),
          cuts_(cuts.slices),
          line_(line),
          at_(at),
          removed_(removed),
          inserted_(inserted),
          shift_(static_cast<std::ptrdiff_t>(inserted) - static_cast<std::ptrdiff_t>(removed)) {}

    std::optional<CutLine> run() {
        if (!find_region() || !edit_is_plain_text()) return std::nullopt;
        Cutter cutter(start());
        Spans region = parse_inline(line_.substr(0, moved(cuts_[last_].end)), start());
        // The rest of a span the region ends in is carried by the slice after it: the span stays
        // open for it.
        bool open = cuts_[last_].carried && !region.empty();
        for (std::size_t i = 0; i < region.size(); ++i) {
            if (i + 1 < region.size() || !open) {
                cutter.feed(std::move(region[i]));
                continue;
            }
            cutter.open(region[i]);
            cutter.more(region[i].text);
        }
        std::size_t checked = 0;
        for (std::size_t j = last_ + 1; j < slices_.size(); ++j) {
            for (std::size_t n = 0; n < slices_[j].size(); ++n) {
                const Span& span = slices_[j][n];
                const bool continues = n == 0 && cuts_[j - 1].carried;
                const bool goes_on = n + 1 == slices_[j].size() && cuts_[j].carried;
                if (continues != open) return std::nullopt;
                if (!continues) {
                    if (!goes_on) {
                        cutter.feed(span);
                        continue;
                    }
                    cutter.open(span);
                }
                cutter.more(span.text);
                open = goes_on;
                if (!open) cutter.close();
            }
            if (const auto joined = join(cutter, checked, open)) return joined;
        }
        if (open) cutter.close();
        if (const auto joined = join(cutter, checked, false)) return joined;
        return assemble(std::move(cutter).finish(), slices_.size());
    }

  private:
    std::size_t start() const { return first_ == 0 ? 0 : cuts_[first_ - 1].end; }
    std::size_t moved(std::size_t old) const {
        return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(old) + shift_);
    }

    // The slices first_..last_ around the edit, widened until parsing may start and stop at
    // their ends.
    bool find_region() {
        const auto slice_ending_from = [&](std::size_t at) {
            return static_cast<std::size_t>(
                std::lower_bound(
                    cuts_.begin(), cuts_.end(), at,
                    [](const LineCuts::Slice& p, std::size_t a) { return p.end < a; }) -
                cuts_.begin());
        };
        first_ = slice_ending_from(at_);
        last_ = slice_ending_from(at_ + removed_);
        if (last_ >= cuts_.size()) return false;
        while (first_ > 0 && !cuts_[first_ - 1].plain) --first_;
        while (last_ + 1 < cuts_.size() && !cuts_[last_].plain) ++last_;
        return true;
    }

    // The source of the region before the edit from its spans; the edit holds no markup and
    // meets none, and what it left is what the line now holds there.
    bool edit_is_plain_text() const {
        std::string source;
        for (std::size_t j = first_; j <= last_; ++j) {
            for (std::size_t n = 0; n < slices_[j].size(); ++n) {
                const bool opens = n > 0 || j == first_ || !cuts_[j - 1].carried;
                const bool closes = n + 1 < slices_[j].size() || !cuts_[j].carried || j == last_;
                append_source(source, slices_[j][n], opens, closes);
            }
        }
        const std::size_t from = start(), old_end = cuts_[last_].end;
        if (source.size() != old_end - from || moved(old_end) > line_.size()) return false;
        const std::string_view old_text = source;
        const std::string_view removed = old_text.substr(at_ - from, removed_);
        const std::string_view inserted = line_.substr(at_, inserted_);
        if (holds_markup(removed) || holds_markup(inserted)) return false;
        if (at_ > 0 && is_markup(line_[at_ - 1])) return false;
        if (at_ + inserted_ < line_.size() && is_markup(line_[at_ + inserted_])) return false;
        const std::string_view now = line_.substr(from, moved(old_end) - from);
        return now.substr(0, at_ - from) == old_text.substr(0, at_ - from) &&
               now.substr(at_ - from, inserted_) == inserted &&
               now.substr(at_ - from + inserted_) == old_text.substr(at_ - from + removed_);
    }

    // Once a new cut beyond the edit falls where an earlier one fell, moved, the earlier slices
    // from there on are the slices again.
    // The last cut within a span still open may yet change: it waits.
    std::optional<CutLine> join(Cutter& cutter, std::size_t& checked, bool open) {
        const std::vector<LineCuts::Slice>& made = cutter.cuts();
        for (; checked + (open ? 1 : 0) < made.size(); ++checked) {
            const LineCuts::Slice& cut = made[checked];
            if (cut.end < at_ + inserted_) continue;
            const auto old =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(cut.end) - shift_);
            const auto same = std::lower_bound(
                cuts_.begin() + static_cast<std::ptrdiff_t>(first_), cuts_.end(), old,
                [](const LineCuts::Slice& p, std::size_t a) { return p.end < a; });
            if (same == cuts_.end() || same->end != old || same->carried != cut.carried ||
                same->plain != cut.plain) {
                continue;
            }
            CutLine made_line;
            made_line.slices.assign(
                std::make_move_iterator(cutter.slices().begin()),
                std::make_move_iterator(cutter.slices().begin() +
                                        static_cast<std::ptrdiff_t>(checked) + 1));
            auto cuts = std::make_shared<LineCuts>();
            cuts->slices.assign(made.begin(),
                                made.begin() + static_cast<std::ptrdiff_t>(checked) + 1);
            made_line.cuts = std::move(cuts);
            return assemble(std::move(made_line),
                            static_cast<std::size_t>(same - cuts_.begin()) + 1);
        }
        return std::nullopt;
    }

    // The earlier slices before the region, the new ones, and the earlier ones from `resume` on.
    CutLine assemble(CutLine made, std::size_t resume) const {
        CutLine out;
        auto cuts = std::make_shared<LineCuts>();
        const auto head = static_cast<std::ptrdiff_t>(first_);
        out.slices.reserve(first_ + made.slices.size() + slices_.size() - resume);
        out.slices.assign(slices_.begin(), slices_.begin() + head);
        cuts->slices.assign(cuts_.begin(), cuts_.begin() + head);
        std::move(made.slices.begin(), made.slices.end(), std::back_inserter(out.slices));
        cuts->slices.insert(cuts->slices.end(), made.cuts->slices.begin(), made.cuts->slices.end());
        for (std::size_t j = resume; j < slices_.size(); ++j) {
            out.slices.push_back(slices_[j]);
            LineCuts::Slice cut = cuts_[j];
            cut.end = moved(cut.end);
            cuts->slices.push_back(cut);
        }
        out.cuts = std::move(cuts);
        return out;
    }

    const std::vector<Spans>& slices_;
    const std::vector<LineCuts::Slice>& cuts_;
    std::string_view line_;
    std::size_t at_, removed_, inserted_;
    std::ptrdiff_t shift_;
    std::size_t first_ = 0, last_ = 0;
};

}  // namespace

std::optional<CutLine> recut_line(const std::vector<Spans>& slices, const LineCuts& cuts,
                                  std::string_view line, std::size_t at, std::size_t removed,
                                  std::size_t inserted) {
    if (cuts.slices.size() != slices.size() || slices.empty() || at + inserted > line.size()) {
        return std::nullopt;
    }
    std::optional<CutLine> out = Recut(slices, cuts, line, at, removed, inserted).run();
    // A line that an edit made short is no longer cut.
    std::size_t bytes = 0;
    if (out) {
        for (const Spans& slice : out->slices) bytes += line_bytes(slice);
    }
    if (bytes <= LONG_LINE_BYTES) return std::nullopt;
    return out;
}

}  // namespace quillora_desk::markdown
