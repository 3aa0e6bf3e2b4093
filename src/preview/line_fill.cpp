/*
 * Sets a planned line's words in lines of one known width. fragments_of turns each word into one
 * or more fragments, and a typeset formula gets one fragment per segment so the line may break
 * between them. LineFiller places fragments greedily, ending a line when the next does not fit. A
 * fragment wider than a whole line is broken into its items: a text is cut by shaping, and an
 * oversized formula segment or source gets a line of its own. Texts cut or joined here live in
 * FilledLines::texts, a deque, so the ItemRef pointers into it stay valid as more are added.
 * fill_lines gives nothing at the first fragment whose width is unknown, such as one holding an
 * image chip.
 */
#include "src/preview/line_fill.hpp"

#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "src/preview/formula_view.hpp"

namespace quillora_desk::preview {

namespace {

// The fragment's width is the sum of its items' widths, and one item of unknown width leaves it
// unknown for good.
void add_item(LineFragment& fragment, ItemRef item, std::optional<float> width) {
    item.width = width;
    fragment.items.push_back(item);
    if (fragment.width && width) {
        *fragment.width += *width;
    } else {
        fragment.width.reset();
    }
}

// A fragment that is one text with no room after: it joins the texts beside it.
const PlannedText* lone_text(const LineFragment& fragment) {
    // A text with room after it cannot join its neighbour, because the joined text has no place
    // for that gap.
    if (fragment.items.size() != 1 || fragment.room_after != 0) return nullptr;
    const ItemRef& item = fragment.items.front();
    return item.kind == ItemRef::Kind::Text ? item.text : nullptr;
}

// One line of fragments, each run of lone texts in it joined into one.
std::vector<LineFragment> joined_line(std::vector<LineFragment> line,
                                      std::deque<PlannedText>& texts) {
    std::vector<LineFragment> out;
    // On the first join the preceding text is copied into `texts`, so the plan's own text is never
    // changed. With lone texts A, B and C, B copies A and appends itself, and C then finds `own`
    // before it and appends. The result is one fragment.
    const PlannedText* own = nullptr;  // the joined text the line's last fragment holds
    for (LineFragment& fragment : line) {
        const PlannedText* text = lone_text(fragment);
        const PlannedText* before = out.empty() ? nullptr : lone_text(out.back());
        if (!text || !before) {
            out.push_back(std::move(fragment));
            continue;
        }
        if (before != own) {
            texts.push_back(*before);
            own = &texts.back();
            out.back().items.front().text = own;
        }
        // This is `own`, since nothing else adds to `texts` while a line is being joined. Widths
        // are known because only fragments of known width reach a line.
        PlannedText& into = texts.back();
        into.text += text->text;
        into.runs.insert(into.runs.end(), text->runs.begin(), text->runs.end());
        *into.width += *text->width;
        *out.back().width += *fragment.width;
    }
    return out;
}

// The text's first `cut` bytes and the rest, each with its runs.
std::pair<PlannedText, PlannedText> split_text(const PlannedText& text, std::size_t cut) {
    // Run lengths are in bytes, and a run across the cut is split in two. With runs of 3 and 4
    // bytes and a cut of 5, head gets runs of 3 and 2 and tail gets one of 2. Widths are left for
    // measured().
    PlannedText head{text.text.substr(0, cut), {}, std::nullopt};
    PlannedText tail{text.text.substr(cut), {}, std::nullopt};
    std::size_t at = 0;
    for (const ui::TextRun& run : text.runs) {
        const std::size_t end = at + run.len;
        if (at < cut) {
            ui::TextRun cut_run = run;
            cut_run.len = std::min(end, cut) - at;
            head.runs.push_back(std::move(cut_run));
        }
        if (end > cut) {
            ui::TextRun cut_run = run;
            cut_run.len = end - std::max(at, cut);
            tail.runs.push_back(std::move(cut_run));
        }
        at = end;
    }
    return {std::move(head), std::move(tail)};
}

// Sets fragments in lines one after another.
class LineFiller {
  public:
    LineFiller(float width, const LineStyle& style, ui::TextSystem* text_system)
        : filled_(std::make_shared<FilledLines>()), style_(style), text_system_(text_system) {
        filled_->width = width;
    }

    // False when the fragment's width is not known.
    bool add(LineFragment fragment) {
        if (!fragment.width) return false;
        const float w = *fragment.width;
        // With a width of 100, 70 used and a fragment of 40, the line is ended first and 40 then
        // fits on the new one. A fragment of 130 is broken up from the start of an empty line.
        if (!line_.empty() && used_ + w > width()) end_line();
        if (used_ + w <= width()) {
            put(std::move(fragment));
        } else {
            break_up(fragment);
        }
        return true;
    }

    // Flushes the last, partly filled line.
    std::shared_ptr<const FilledLines> finish() && {
        end_line();
        return std::move(filled_);
    }

  private:
    float width() const { return filled_->width; }

    void put(LineFragment fragment) {
        used_ += fragment.width.value_or(0);
        line_.push_back(std::move(fragment));
    }

    void end_line() {
        if (line_.empty()) return;
        filled_->lines.push_back(joined_line(std::move(line_), filled_->texts));
        line_.clear();
        used_ = 0;
    }

    // A fragment wider than the line, which starts it: its items one by one, a text cut where it
    // reaches the line's end, a formula segment too wide for any line on a line of its own.
    void break_up(const LineFragment& fragment) {
        for (std::size_t k = 0; k < fragment.items.size(); ++k) {
            const ItemRef& item = fragment.items[k];
            // Only the fragment's last item carries the word's room after it.
            const float room_after = k + 1 == fragment.items.size() ? fragment.room_after : 0;
            if (item.kind == ItemRef::Kind::Text) {
                put_cut(*item.text, room_after);
                continue;
            }
            LineFragment one{{item}, room_after, *item.width + room_after};
            // The line is ended before and after, and the width is clamped to the line's width so
            // that nothing else shares the line.
            if (*item.width > width()) {
                end_line();
                one.overflow = item.kind == ItemRef::Kind::Source ? LineFragment::Overflow::Wraps
                                                                  : LineFragment::Overflow::Scrolls;
                one.width = width();
                put(std::move(one));
                end_line();
                continue;
            }
            if (!line_.empty() && used_ + *one.width > width()) end_line();
            put(std::move(one));
        }
    }

    // A text, cut between characters where it reaches the end of the line, as often as that
    // takes: as much of it on each line as fits, and at least a character on a line.
    void put_cut(const PlannedText& text, float room_after) {
        const PlannedText* rest = &text;
        while (rest) {
            const float w = *rest->width + room_after;
            // Without a text system no cut can be measured, so the whole text goes on the current
            // line, or on a new one when it does not fit.
            if (used_ + w <= width() || !text_system_) {
                if (!line_.empty() && used_ + w > width()) end_line();
                put({{{ItemRef::Kind::Text, rest, nullptr, nullptr, 0, rest->width}},
                     room_after,
                     w});
                return;
            }
            const float room = width() - used_;
            const ui::ShapedLine shaped =
                text_system_->shape_line(rest->text, style_.size, rest->runs);
            const std::size_t cut = shaped.cut_in_word(room);
            // When the line already holds something and the text up to the cut still passes the
            // room left, the line is ended and the cut is tried again with the full width.
            if (!line_.empty() && shaped.x_for_index(cut) > room) {
                end_line();
                continue;
            }
            // With no usable cut the whole rest goes on the line, which is then ended, so every
            // line gets at least one character.
            if (cut == 0 || cut >= rest->text.size()) {
                put({{{ItemRef::Kind::Text, rest, nullptr, nullptr, 0, rest->width}},
                     room_after,
                     w});
                end_line();
                return;
            }
            // Head and tail are kept in the deque so their pointers last. The head has no room
            // after it, and the tail keeps `room_after` for the next pass.
            auto [head, tail] = split_text(*rest, cut);
            const PlannedText& kept_head = filled_->texts.emplace_back(measured(std::move(head)));
            put({{{ItemRef::Kind::Text, &kept_head, nullptr, nullptr, 0, kept_head.width}},
                 0,
                 kept_head.width});
            end_line();
            rest = &filled_->texts.emplace_back(measured(std::move(tail)));
        }
    }

    // Up to the next 1/64 px, as the plan measures its texts.
    PlannedText measured(PlannedText text) const {
        const float w = text_system_->line_width(text.text, style_.size, text.runs);
        // A width of 10.01 becomes ceil(640.64) / 64 = 10.015625.
        text.width = std::ceil(w * 64) / 64;
        return text;
    }

    std::shared_ptr<FilledLines> filled_;
    const LineStyle& style_;
    ui::TextSystem* text_system_;
    std::vector<LineFragment> line_;
    float used_ = 0;
};

}  // namespace

// Each word starts a fragment. A typeset formula is measured per segment at the math size, and
// every segment after the first opens a new fragment.
std::vector<LineFragment> fragments_of(const LinePlan& plan, const LineStyle& style) {
    std::vector<LineFragment> out;
    for (const PlannedWord& word : plan.words) {
        const std::size_t first = out.size();
        out.push_back({{}, 0, 0.f});
        for (const PlannedItem& item : word.items) {
            if (const auto* image = std::get_if<PlannedImage>(&item)) {
                add_item(out.back(), {ItemRef::Kind::Chip, nullptr, nullptr, image}, std::nullopt);
            } else if (const auto* text = std::get_if<PlannedText>(&item)) {
                add_item(out.back(), {ItemRef::Kind::Text, text}, text->width);
            } else if (const auto& formula = std::get<PlannedFormula>(item); formula.source) {
                add_item(out.back(), {ItemRef::Kind::Source, nullptr, &formula},
                         formula.source->width);
            } else {
                const std::vector<float> widths =
                    inline_segment_widths(*formula.formula, style.size * MATH_SCALE);
                for (std::size_t k = 0; k < widths.size(); ++k) {
                    if (k > 0) out.push_back({{}, 0, 0.f});
                    add_item(out.back(), {ItemRef::Kind::Formula, nullptr, &formula, nullptr, k},
                             widths[k]);
                }
            }
        }
        // A word with no items leaves no fragment, so its room after is dropped too.
        if (out.back().items.empty()) out.pop_back();
        if (out.size() > first) {
            out.back().room_after = word.room_after;
            if (out.back().width) *out.back().width += word.room_after;
        }
    }
    return out;
}

std::shared_ptr<const FilledLines> fill_lines(std::vector<LineFragment> fragments, float width,
                                              const LineStyle& style, ui::TextSystem* text_system) {
    LineFiller filler(width, style, text_system);
    for (LineFragment& fragment : fragments) {
        // A single fragment of unknown width gives no lines at all, and the caller lets the row
        // wrap in the layout instead.
        if (!filler.add(std::move(fragment))) return nullptr;
    }
    return std::move(filler).finish();
}

}  // namespace quillora_desk::preview
