#include "src/preview/line_plan.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "src/math/formula.hpp"
#include "src/preview/preview_state.hpp"
#include "src/preview/row_words.hpp"
#include "src/preview/work_deadline.hpp"

namespace quillora_desk::preview {

using markdown::Span;
using markdown::Spans;

namespace {

bool is_text(const Span& span) {
    return span.kind != Span::Math && span.kind != Span::Image;
}

std::size_t trailing_space(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && is_break_space(text[text.size() - 1 - n])) ++n;
    return n;
}

bool is_white(const Span& span) {
    return is_text(span) && trailing_space(span.text) == span.text.size();
}

// Each formula and image of a word on its own, the text between them as one item.
std::vector<std::span<const Span>> word_items(std::span<const Span> spans) {
    std::vector<std::span<const Span>> items;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= spans.size(); ++i) {
        if (i < spans.size() && is_text(spans[i])) continue;
        if (i > start) items.push_back(spans.subspan(start, i - start));
        if (i < spans.size()) items.push_back(spans.subspan(i, 1));
        start = i + 1;
    }
    return items;
}

// The ascent and descent of the line's own face at its size: the text of a heading, and the
// formulas in it, sit on the baseline of the heading's face, not the body's.
BodyMetrics own_metrics(const LineStyle& style, BodyMetrics body) {
    if (!body.text_system || (style.family == BODY_FONT && style.size == BODY_SIZE)) return body;
    ui::TextRun run;
    run.len = 1;
    run.font = ui::Font{style.family, 400, ui::FontStyle::Normal};
    run.color = style.color;
    const ui::ShapedLine x = body.text_system->shape_line("x", style.size, run);
    return {x.ascent(), x.descent(), body.text_system, body.column_width};
}

// The words of one line, measured. White space alone after a formula or a chip is room after
// it: a text of its own would be a word the row could begin a line with.
class Planner {
  public:
    Planner(FormulaCache& formulas, const LineStyle& style, const theme::Theme& theme,
            BodyMetrics metrics)
        : formulas_(formulas), style_(style), theme_(theme), metrics_(metrics) {}

    PlannedWord word(const Spans& word) {
        std::span<const Span> spans(word);
        PlannedWord out;
        if (spans.size() > 1 && is_white(spans.back()) && !is_text(spans[spans.size() - 2])) {
            out.room_after = space_width(spans.back());
            spans = spans.first(spans.size() - 1);
        }
        for (const auto& each : word_items(spans)) out.items.push_back(item(each));
        return out;
    }

  private:
    PlannedItem item(std::span<const Span> spans) {
        const Span& first = spans.front();
        if (first.kind == Span::Image)
            return PlannedImage{first.text.empty() ? first.url : first.text};
        if (first.kind != Span::Math) {
            auto [text, runs] = runs_for(spans, style_, theme_);
            return measured(std::move(text), std::move(runs));
        }
        PlannedFormula formula{formulas_.get(first.text, false), std::nullopt, false, first.text};
        if (FormulaCache::is_pending(formula.formula)) {
            auto [placeholder, runs] = formula_placeholder(first.text, FormulaForm::Inline, theme_);
            formula.source = measured(std::move(placeholder), std::move(runs));
            formula.pending = true;
            waiting = true;
        } else if (formula.formula->error) {
            auto [source, runs] = formula_source(first.text, FormulaForm::Inline, theme_);
            formula.source = measured(std::move(source), std::move(runs));
        }
        return formula;
    }

    PlannedText measured(std::string text, std::vector<ui::TextRun> runs) const {
        PlannedText out{std::move(text), std::move(runs), std::nullopt};
        if (metrics_.text_system) {
            const float width = metrics_.text_system->line_width(out.text, style_.size, out.runs);
            // Up to the next 1/64 px, the unit the text layout wraps at, so that the text fits.
            out.width = std::ceil(width * 64) / 64;
        }
        return out;
    }

    // The width of a span of white space. A line mostly holds one style, so a space is shaped
    // once per style and line.
    float space_width(const Span& span) {
        if (!metrics_.text_system) return 0;
        const std::string_view spaces = span.text;
        ui::TextRun run = runs_for(std::span<const Span>(&span, 1), style_, theme_).second.front();
        if (spaces.find_first_not_of(' ') != std::string_view::npos)
            return metrics_.text_system->line_width(spaces, style_.size,
                                                    std::span<const ui::TextRun>(&run, 1));
        for (const auto& [font, width] : space_widths_) {
            if (font == run.font) return width * static_cast<float>(spaces.size());
        }
        run.len = 1;
        const float width = metrics_.text_system->line_width(" ", style_.size,
                                                             std::span<const ui::TextRun>(&run, 1));
        space_widths_.emplace_back(run.font, width);
        return width * static_cast<float>(spaces.size());
    }

  public:
    bool waiting = false;  // a formula of the line is still being typeset

  private:
    FormulaCache& formulas_;
    const LineStyle& style_;
    const theme::Theme& theme_;
    BodyMetrics metrics_;
    std::vector<std::pair<ui::Font, float>> space_widths_;
};

template <class T>
void append_bytes(std::string& key, const T& value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    key.append(bytes, sizeof value);
}

void append_text(std::string& key, std::string_view text) {
    append_bytes(key, static_cast<std::uint32_t>(text.size()));
    key.append(text);
}

void append_color(std::string& key, ui::Hsla c) {
    for (const float channel : {c.h, c.s, c.l, c.a}) append_bytes(key, channel);
}

// Everything a plan depends on: the spans, the line's style, the theme's colours in its runs,
// and the body font's metrics (which stand for the fonts).
std::string plan_key(const Spans& spans, const LineStyle& style, const theme::Theme& theme,
                     BodyMetrics metrics) {
    std::string key;
    for (const float value :
         {style.size, style.line_height, style.weight, metrics.ascent, metrics.descent})
        append_bytes(key, value);
    key.push_back(static_cast<char>(style.italic) | static_cast<char>(!!metrics.text_system) << 1);
    for (const ui::Hsla& c : {style.color, theme.code_span_bg, theme.error}) append_color(key, c);
    append_text(key, style.family);
    for (const Span& span : spans) {
        key.push_back(static_cast<char>(span.kind));
        append_text(key, span.text);
        if (span.kind == Span::Image) append_text(key, span.url);
    }
    return key;
}

}  // namespace

LinePlan plan_line(PreviewState& state, const Spans& spans, const LineStyle& style,
                   const theme::Theme& theme, BodyMetrics metrics, LinePlan begun) {
    const BodyMetrics own = own_metrics(style, metrics);
    LinePlan plan =
        begun.words.empty() ? LinePlan{InlineRoom::of(style, own), {}, nullptr} : std::move(begun);
    plan.complete = true;
    Planner planner(state.formulas, style, theme, own);
    const std::vector<Spans> words = cut_into_words(spans);
    for (std::size_t i = plan.words.size(); i < words.size(); ++i) {
        plan.words.push_back(planner.word(words[i]));
        // At least a new word a time, so that planning it again gets further.
        if (i + 1 < words.size() && WorkDeadline::stop_now(state)) {
            plan.complete = false;
            break;
        }
    }
    plan.waiting = plan.waiting || planner.waiting;
    return plan;
}

SharedLinePlan LinePlans::get(PreviewState& state, const Spans& spans, const LineStyle& style,
                              const theme::Theme& theme, BodyMetrics metrics) {
    std::string key = plan_key(spans, style, theme, metrics);
    if (const SharedLinePlan* kept = find(key); kept && !(*kept)->waiting) {
        PlanRecord::note(state, *kept);
        return *kept;
    }
    std::weak_ptr<const LinePlan>& held = held_[key];
    SharedLinePlan plan = held.lock();
    if (!plan || plan->waiting) {
        plan = std::make_shared<const LinePlan>(
            plan_line(state, spans, style, theme, metrics, take_begun(key)));
        if (!plan->complete) {
            keep_begun(std::move(key), *plan);
            return plan;
        }
        held = plan;
    }
    PlanRecord::note(state, plan);
    return put(std::move(key), std::move(plan));
}

LinePlan LinePlans::take_begun(const std::string& key) {
    const auto found = begun_.find(key);
    if (found == begun_.end()) return {};
    LinePlan plan = std::move(found->second);
    begun_.erase(found);
    return plan;
}

void LinePlans::keep_begun(std::string key, const LinePlan& plan) {
    // Lines begun and never got back to (the view went elsewhere) are few; they go all at once.
    if (begun_.size() >= MOST_BEGUN) begun_.clear();
    begun_.insert_or_assign(std::move(key), plan);
}

void LinePlans::next_frame() {
    RecentCache::next_frame();
    // The names of plans nothing holds any more go now and then.
    if (held_.size() > 2 * size() + 4096)
        std::erase_if(held_, [](const auto& entry) { return entry.second.expired(); });
}

PlanRecord::PlanRecord(PreviewState& state) : state_(state), outer_(state.plan_record) {
    state.plan_record = this;
}

PlanRecord::~PlanRecord() {
    state_.plan_record = outer_;
}

void PlanRecord::note(PreviewState& state, const SharedLinePlan& plan) {
    if (state.plan_record) state.plan_record->plans_.push_back(plan);
}

}  // namespace quillora_desk::preview
