#include "src/preview/line_fill.hpp"

#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "src/preview/formula_view.hpp"

namespace quillora_desk::preview {

namespace {

void add_part(StretchRef& stretch, PartRef part, std::optional<float> width) {
    part.width = width;
    stretch.parts.push_back(part);
    if (stretch.width && width) {
        *stretch.width += *width;
    } else {
        stretch.width.reset();
    }
}

// A stretch that is one text with no room after: it joins the texts beside it.
const PlannedText* lone_text(const StretchRef& stretch) {
    if (stretch.parts.size() != 1 || stretch.room_after != 0) return nullptr;
    const PartRef& part = stretch.parts.front();
    return part.kind == PartRef::Kind::Text ? part.text : nullptr;
}

// One line of stretches, each run of lone texts in it joined into one.
std::vector<StretchRef> joined_line(std::vector<StretchRef> line, std::deque<PlannedText>& texts) {
    std::vector<StretchRef> out;
    const PlannedText* own = nullptr;  // the joined text the line's last stretch holds
    for (StretchRef& stretch : line) {
        const PlannedText* text = lone_text(stretch);
        const PlannedText* before = out.empty() ? nullptr : lone_text(out.back());
        if (!text || !before) {
            out.push_back(std::move(stretch));
            continue;
        }
        if (before != own) {
            texts.push_back(*before);
            own = &texts.back();
            out.back().parts.front().text = own;
        }
        PlannedText& into = texts.back();
        into.text += text->text;
        into.runs.insert(into.runs.end(), text->runs.begin(), text->runs.end());
        *into.width += *text->width;
        *out.back().width += *stretch.width;
    }
    return out;
}

// The text's first `cut` bytes and the rest, each with its runs.
std::pair<PlannedText, PlannedText> split_text(const PlannedText& text, std::size_t cut) {
    PlannedText head{text.text.substr(0, cut), {}, std::nullopt};
    PlannedText tail{text.text.substr(cut), {}, std::nullopt};
    std::size_t at = 0;
    for (const ui::TextRun& run : text.runs) {
        const std::size_t end = at + run.len;
        if (at < cut) {
            ui::TextRun part = run;
            part.len = std::min(end, cut) - at;
            head.runs.push_back(std::move(part));
        }
        if (end > cut) {
            ui::TextRun part = run;
            part.len = end - std::max(at, cut);
            tail.runs.push_back(std::move(part));
        }
        at = end;
    }
    return {std::move(head), std::move(tail)};
}

// Sets stretches in lines one after another.
class LineFiller {
  public:
    LineFiller(float width, const LineStyle& style, ui::TextSystem* text_system)
        : filled_(std::make_shared<FilledLines>()), style_(style), text_system_(text_system) {
        filled_->width = width;
    }

    // False when the stretch's width is not known.
    bool add(StretchRef stretch) {
        if (!stretch.width) return false;
        const float w = *stretch.width;
        if (!line_.empty() && used_ + w > width()) end_line();
        if (used_ + w <= width()) {
            put(std::move(stretch));
        } else {
            break_up(stretch);
        }
        return true;
    }

    std::shared_ptr<const FilledLines> finish() && {
        end_line();
        return std::move(filled_);
    }

  private:
    float width() const { return filled_->width; }

    void put(StretchRef stretch) {
        used_ += stretch.width.value_or(0);
        line_.push_back(std::move(stretch));
    }

    void end_line() {
        if (line_.empty()) return;
        filled_->lines.push_back(joined_line(std::move(line_), filled_->texts));
        line_.clear();
        used_ = 0;
    }

    // A stretch wider than the line, which starts it: its parts one by one, a text cut where it
    // reaches the line's end, a formula part too wide for any line on a line of its own.
    void break_up(const StretchRef& stretch) {
        for (std::size_t k = 0; k < stretch.parts.size(); ++k) {
            const PartRef& part = stretch.parts[k];
            const float room_after = k + 1 == stretch.parts.size() ? stretch.room_after : 0;
            if (part.kind == PartRef::Kind::Text) {
                put_cut(*part.text, room_after);
                continue;
            }
            StretchRef one{{part}, room_after, *part.width + room_after};
            if (*part.width > width()) {
                end_line();
                one.overflow = part.kind == PartRef::Kind::Source ? StretchRef::Overflow::Wraps
                                                                  : StretchRef::Overflow::Scrolls;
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
            if (used_ + w <= width() || !text_system_) {
                if (!line_.empty() && used_ + w > width()) end_line();
                put({{{PartRef::Kind::Text, rest, nullptr, nullptr, 0, rest->width}},
                     room_after,
                     w});
                return;
            }
            const float room = width() - used_;
            const ui::ShapedLine shaped =
                text_system_->shape_line(rest->text, style_.size, rest->runs);
            const std::size_t cut = shaped.cut_in_word(room);
            if (!line_.empty() && shaped.x_for_index(cut) > room) {
                end_line();
                continue;
            }
            if (cut == 0 || cut >= rest->text.size()) {
                put({{{PartRef::Kind::Text, rest, nullptr, nullptr, 0, rest->width}},
                     room_after,
                     w});
                end_line();
                return;
            }
            auto [head, tail] = split_text(*rest, cut);
            const PlannedText& kept_head = filled_->texts.emplace_back(measured(std::move(head)));
            put({{{PartRef::Kind::Text, &kept_head, nullptr, nullptr, 0, kept_head.width}},
                 0,
                 kept_head.width});
            end_line();
            rest = &filled_->texts.emplace_back(measured(std::move(tail)));
        }
    }

    // Up to the next 1/64 px, as the plan measures its texts.
    PlannedText measured(PlannedText text) const {
        const float w = text_system_->line_width(text.text, style_.size, text.runs);
        text.width = std::ceil(w * 64) / 64;
        return text;
    }

    std::shared_ptr<FilledLines> filled_;
    const LineStyle& style_;
    ui::TextSystem* text_system_;
    std::vector<StretchRef> line_;
    float used_ = 0;
};

}  // namespace

std::vector<StretchRef> stretches_of(const LinePlan& plan, const LineStyle& style) {
    std::vector<StretchRef> out;
    for (const PlannedPiece& piece : plan.pieces) {
        const std::size_t first = out.size();
        out.push_back({{}, 0, 0.f});
        for (const PlannedItem& item : piece.items) {
            if (const auto* image = std::get_if<PlannedImage>(&item)) {
                add_part(out.back(), {PartRef::Kind::Chip, nullptr, nullptr, image}, std::nullopt);
            } else if (const auto* text = std::get_if<PlannedText>(&item)) {
                add_part(out.back(), {PartRef::Kind::Text, text}, text->width);
            } else if (const auto& formula = std::get<PlannedFormula>(item); formula.source) {
                add_part(out.back(), {PartRef::Kind::Source, nullptr, &formula},
                         formula.source->width);
            } else {
                const std::vector<float> widths =
                    inline_part_widths(*formula.formula, style.size * MATH_SCALE);
                for (std::size_t k = 0; k < widths.size(); ++k) {
                    if (k > 0) out.push_back({{}, 0, 0.f});
                    add_part(out.back(), {PartRef::Kind::Formula, nullptr, &formula, nullptr, k},
                             widths[k]);
                }
            }
        }
        if (out.back().parts.empty()) out.pop_back();
        if (out.size() > first) {
            out.back().room_after = piece.room_after;
            if (out.back().width) *out.back().width += piece.room_after;
        }
    }
    return out;
}

std::shared_ptr<const FilledLines> fill_lines(std::vector<StretchRef> stretches, float width,
                                              const LineStyle& style, ui::TextSystem* text_system) {
    LineFiller filler(width, style, text_system);
    for (StretchRef& stretch : stretches) {
        if (!filler.add(std::move(stretch))) return nullptr;
    }
    return std::move(filler).finish();
}

}  // namespace quillora_desk::preview
