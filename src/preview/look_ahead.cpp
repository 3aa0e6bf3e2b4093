#include "src/preview/look_ahead.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "src/math/formula.hpp"
#include "src/math/paint.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/preview/formula_view.hpp"
#include "src/preview/preview_state.hpp"
#include "src/preview/side_scroll.hpp"
#include "src/preview/work_deadline.hpp"

namespace quillora_desk::preview {

using markdown::Block;

namespace {

// How long one turn of preparing may take before the loop gets to run what waits. A block is
// left between the texts it shapes, or between the words of a line it plans, when the turn
// is over; a single text or formula is not cut short.
constexpr auto SLICE = std::chrono::microseconds(1500);
// A turn ends this long before a timer is due, so that what the timer wakes (a task's next
// step, the benchmark's next input) finds the loop free; a turn shorter than the least is not
// begun, and the round goes on after the timer.
constexpr auto BEFORE_TIMER = std::chrono::microseconds(300);
constexpr auto LEAST_TURN = std::chrono::microseconds(100);

// The formulas of a document typeset once to warm the engine up, at the most.
constexpr std::size_t WARM_FORMULAS = 1000;

// Calls `f(source, display)` for each formula of `block`.
template <class F>
void for_each_formula(const Block& block, F&& f) {
    const auto spans = [&](const markdown::Spans& line) {
        for (const markdown::Span& span : line) {
            if (span.kind == markdown::Span::Kind::Math) f(span.text, false);
            if (span.kind == markdown::Span::Kind::DisplayMath) f(span.text, true);
        }
    };
    const auto lines = [&](const std::vector<markdown::Spans>& all) {
        for (const markdown::Spans& line : all) spans(line);
    };
    if (const auto* m = block.as<Block::Math>()) f(m->source, true);
    if (const auto* h = block.as<Block::Heading>()) spans(h->spans);
    if (const auto* p = block.as<Block::Paragraph>()) lines(p->lines);
    if (const auto* l = block.as<Block::List>()) lines(l->items);
    if (const auto* q = block.as<Block::Quote>()) lines(q->lines);
    if (const auto* t = block.as<Block::Table>()) {
        for (const auto& row : t->rows) {
            for (const markdown::Spans& cell : row) spans(cell);
        }
        for (const markdown::Spans& cell : t->header) spans(cell);
    }
}

// How far beyond the window the blocks are prepared: this many of the last steps, and from one
// to this many views.
constexpr float STEPS_AHEAD = 2;
constexpr float MOST_VIEWS_AHEAD = 3;
// A line taller than this many reaches (a line of a megabyte) is left to the frame that shows
// it: shaping it would hold the loop up for as long as that takes.
constexpr float LONGEST_LINE = 2;

}  // namespace

void LookAhead::built(Built window, const theme::Theme& theme, BodyMetrics metrics) {
    const bool follows = window.edit && list_id_ != 0;
    const bool same_list = follows && window.edit->id == list_id_;
    const bool same_view = same_list || (follows && window.edit->from == list_id_);
    const float step = view_step(window, same_view);
    if (!same_view) {
        warm_below_ = window.range.last;
        warm_above_ = window.range.first;
        warmed_ = 0;
    }
    untouched_ = !same_view || (untouched_ && same_list && step == 0);
    blocks_ = std::move(window.blocks);
    formulas_ = std::move(window.formulas);
    theme_ = theme;
    metrics_ = metrics;
    targets_.clear();
    next_ = 0;
    const WindowRange& range = window.range;
    const std::size_t n = blocks_ ? blocks_->size() : 0;
    // An edit may have taken blocks away.
    warm_below_ = std::min(warm_below_, n);
    warm_above_ = std::min(warm_above_, n);
    const bool whole = range.first == 0 && range.last == n && range.first_line == 0 &&
                       range.end_line == WindowRange::ALL_LINES;
    if (!metrics_.text_system) formulas_.clear();
    if (whole || !metrics_.text_system || !(window.view.visible_height > 0)) return;
    column_ = ui::TextStyle{};
    column_.refine(in_column_text(ui::div(), theme).data().style.text);
    // Twice as far as the last step went, for steps differ, and at least a view's height. What
    // a moving view leaves behind it is not prepared again: it was just shown. A view not yet
    // scrolled nor edited since it was opened has the time to get ready below it as far as a
    // view may go at once: the first steps of a scroll then find their blocks ready, and their
    // frames leave the time to prepare those after them.
    const float height = window.view.visible_height;
    const float reach = std::clamp(STEPS_AHEAD * std::abs(step), height, MOST_VIEWS_AHEAD * height);
    if (step >= 0) add_below(range, untouched_ ? MOST_VIEWS_AHEAD * height : reach);
    if (step <= 0) add_above(range, reach);
}

void LookAhead::let_go_of_blocks() {
    next_round();
    blocks_.reset();
    targets_.clear();
    next_ = 0;
}

float LookAhead::view_step(const Built& window, bool same_view) {
    const float offset = window.view.offset;
    const float step = same_view && last_offset_ ? offset - *last_offset_ : 0.0f;
    last_offset_ = offset;
    list_id_ = window.edit ? window.edit->id : 0;
    return step;
}

void LookAhead::add_below(const WindowRange& range, float reach) {
    std::size_t i = range.last;
    std::size_t edge = 0;
    // The rest of a long block that the window cuts at its end comes first.
    if (range.end_line != WindowRange::ALL_LINES && range.last > range.first) {
        i = range.last - 1;
        edge = range.end_line;
    }
    for (float covered = 0; i < blocks_->size() && covered < reach; ++i, edge = 0) {
        add_block(i, edge, true, reach, covered);
    }
}

void LookAhead::add_above(const WindowRange& range, float reach) {
    std::size_t i = range.first;
    // The lines above the window of a long block it cuts at its start come first.
    std::size_t edge = range.first_line;
    if (edge == 0) {
        if (i == 0) return;
        --i;
        edge = WindowRange::ALL_LINES;
    }
    for (float covered = 0; covered < reach && i < blocks_->size();
         --i, edge = WindowRange::ALL_LINES) {
        add_block(i, edge, false, reach, covered);
        if (i == 0) return;
    }
}

void LookAhead::add_block(std::size_t i, std::size_t edge, bool down, float reach, float& covered) {
    const Block& block = (*blocks_)[i];
    const float height = estimate_height(block);
    const auto lines = height > LONG_BLOCK_HEIGHT ? long_block_lines(block) : std::nullopt;
    if (!lines) {
        targets_.push_back({i, {0, WindowRange::ALL_LINES}});
        covered += height;
        return;
    }
    std::size_t from = std::min(edge, lines->size());
    std::size_t to = from;
    while (covered < reach && (down ? to < lines->size() : from > 0)) {
        const float line = (*lines)[down ? to : from - 1];
        if (line > LONGEST_LINE * reach) break;
        covered += line;
        if (down) {
            ++to;
        } else {
            --from;
        }
    }
    if (from < to) targets_.push_back({i, {from, to}});
}

bool LookAhead::prepare(PreviewState& state, ui::TextSystem& text_system,
                        Clock::time_point deadline) {
    if (!pending()) return false;
    metrics_.text_system = &text_system;
    if (!formulas_.empty()) {
        prepare_glyphs(formulas_);
        formulas_.clear();
        if (Clock::now() >= deadline) return pending();
    }
    // The sources of formulas that do not parse are numbered as a frame shows them: the blocks
    // built here are none of a frame's.
    const ErrorHover hover = state.error_hover;
    while (next_ < targets_.size() && Clock::now() < deadline) {
        if (!prepare(state, targets_[next_], deadline)) break;
        ++next_;
    }
    state.error_hover = hover;
    while (next_ == targets_.size() && warming() && Clock::now() < deadline)
        warm_next_block(state.formulas);
    return pending();
}

bool LookAhead::warming() const {
    if (!blocks_) return false;
    return warmed_ < WARM_FORMULAS && (warm_below_ < blocks_->size() || warm_above_ > 0);
}

void LookAhead::warm_next_block(FormulaCache& formulas) {
    const markdown::Blocks& blocks = *blocks_;
    const bool below = warm_below_ < blocks.size() && (warm_below_next_ || warm_above_ == 0);
    const std::size_t i = below ? warm_below_++ : --warm_above_;
    warm_below_next_ = !below;
    for_each_formula(blocks[i], [&](const std::string& source, bool display) {
        (void)formulas.get(source, display);
        ++warmed_;
    });
}

bool LookAhead::prepare(PreviewState& state, const Target& target, Clock::time_point deadline) {
    const CanvasRecord record(state);
    PlanRecord plans(state);
    const WorkDeadline until(state, deadline);
    const SideScrolls::InBlock in_block(state.side_scrolls, target.block);
    const ui::AnyElement body =
        block_body(state, (*blocks_)[target.block], target.lines, *theme_, metrics_, nullptr);
    // The texts stay found while the latest prepared are held: a round that does not get back
    // to them before the caches age them out (a frame comes every step) finds them all the same.
    std::vector<ui::HeldText> texts;
    const bool prepared = !until.cut_short() &&
                          ui::prepare_texts(body, column_, *metrics_.text_system, deadline, &texts);
    for (ui::HeldText& text : texts) held_texts_.push_back(std::move(text));
    while (held_texts_.size() > MOST_HELD_TEXTS) held_texts_.pop_front();
    if (!prepared) return false;
    prepare_glyphs(record.painted());
    // The lines' plans stay while the latest prepared lines are held: the frame that scrolls to
    // them finds them planned, their words measured.
    for (SharedLinePlan& plan : std::move(plans).taken()) held_plans_.push_back(std::move(plan));
    while (held_plans_.size() > MOST_HELD_PLANS) held_plans_.pop_front();
    return true;
}

void LookAhead::prepare_glyphs(const std::vector<CanvasRecord::Painted>& formulas) const {
    for (const CanvasRecord::Painted& painted : formulas) {
        math::prepare_glyphs(painted.formula->list.items, painted.em, *metrics_.text_system);
    }
}

namespace {

using WeakState = std::weak_ptr<PreviewState>;

void continue_round(ui::App& app, const WeakState& state, std::uint64_t round);

// The round goes on once the timer due in `wait` has run, after the frame it may bring.
void continue_after_timer(ui::App& app, const WeakState& state, std::uint64_t round,
                          std::chrono::nanoseconds wait) {
    app.spawn([state, round, wait](ui::App later) -> ui::Task {
           co_await later.timer(std::chrono::ceil<std::chrono::milliseconds>(wait));
           later.after_next_frame(
               [state, round](ui::App& next) { continue_round(next, state, round); });
       })
        .detach();
}

void continue_round(ui::App& app, const WeakState& state, std::uint64_t round) {
    const std::shared_ptr<PreviewState> owner = state.lock();
    if (!owner) return;
    LookAhead& ahead = owner->look_ahead;
    // A later frame has begun a round of its own.
    if (round != ahead.round()) return;
    const LookAhead::Clock::time_point now = LookAhead::Clock::now();
    LookAhead::Clock::time_point deadline = now + SLICE;
    if (const std::optional<std::chrono::nanoseconds> wait = app.time_to_next_timer()) {
        deadline = std::min(deadline, now + *wait - BEFORE_TIMER);
        if (deadline < now + LEAST_TURN) {
            continue_after_timer(app, state, round, *wait);
            return;
        }
    }
    if (ahead.prepare(*owner, app.text_system(), deadline)) {
        app.after_next_frame([state, round](ui::App& next) { continue_round(next, state, round); });
    }
}

}  // namespace

void look_ahead_after_frame(PreviewState& state, ui::App& app) {
    LookAhead& ahead = state.look_ahead;
    const std::uint64_t round = ahead.next_round();
    if (!ahead.pending()) return;
    app.after_next_frame([state = state.weak_from_this(), round](ui::App& next) {
        continue_round(next, state, round);
    });
}

}  // namespace quillora_desk::preview
