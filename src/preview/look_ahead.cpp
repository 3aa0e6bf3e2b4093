#include "src/preview/look_ahead.hpp"

#include <algorithm>
#include <utility>

#include "src/math/paint.hpp"
#include "src/preview/formula_view.hpp"

namespace quillora_desk::preview {

using markdown::Block;

namespace {

// How long one turn of preparing may take before the loop gets to run what waits: a part is not
// cut short, so a large block may take longer.
constexpr auto SLICE = std::chrono::microseconds(1500);

}  // namespace

void LookAhead::built(markdown::SharedBlocks blocks, const WindowRange& range, Windowing view,
                      const theme::Theme& theme, BodyMetrics metrics,
                      std::vector<CanvasRecord::Painted> formulas) {
    blocks_ = std::move(blocks);
    formulas_ = std::move(formulas);
    theme_ = theme;
    metrics_ = metrics;
    column_ = ui::TextStyle{};
    column_.refine(in_column_text(ui::div(), theme).data().style.text);
    parts_.clear();
    next_ = 0;
    if (last_offset_ && view.offset != *last_offset_) upward_ = view.offset < *last_offset_;
    last_offset_ = view.offset;
    const std::size_t n = blocks_ ? blocks_->size() : 0;
    const bool whole = range.first == 0 && range.last == n && range.first_line == 0 &&
                       range.end_line == WindowRange::ALL_LINES;
    if (!metrics_.text_system) formulas_.clear();
    if (whole || !metrics_.text_system || !(view.visible_height > 0)) return;
    // A view's height on each side; the blocks just left behind are in the caches already, and
    // cost only the lookups that keep them there.
    if (upward_) add_above(range, view.visible_height);
    add_below(range, view.visible_height);
    if (!upward_) add_above(range, view.visible_height);
}

void LookAhead::add_below(const WindowRange& range, float reach) {
    const markdown::Blocks& blocks = *blocks_;
    float covered = 0;
    std::size_t i = range.last;
    std::size_t from = 0;
    // The rest of a long block that the window cuts at its end comes first.
    if (range.end_line != WindowRange::ALL_LINES && range.last > range.first) {
        i = range.last - 1;
        from = range.end_line;
    }
    for (; i < blocks.size() && covered < reach; ++i, from = 0) {
        if (const auto lines = long_block_lines(blocks[i])) {
            std::size_t to = from;
            while (to < lines->size() && covered < reach) covered += (*lines)[to++];
            if (to > from) parts_.push_back({i, {from, to}});
            continue;
        }
        parts_.push_back({i, {0, WindowRange::ALL_LINES}});
        covered += estimate_height(blocks[i]);
    }
}

void LookAhead::add_above(const WindowRange& range, float reach) {
    const markdown::Blocks& blocks = *blocks_;
    float covered = 0;
    std::size_t i = range.first;
    // The lines above the window of a long block it cuts at its start come first.
    std::size_t to = range.first_line;
    if (to == 0) {
        if (i == 0) return;
        --i;
        to = WindowRange::ALL_LINES;
    }
    while (covered < reach) {
        if (const auto lines = long_block_lines(blocks[i])) {
            std::size_t from = std::min(to, lines->size());
            const std::size_t end = from;
            while (from > 0 && covered < reach) covered += (*lines)[--from];
            if (from < end) parts_.push_back({i, {from, end}});
        } else {
            parts_.push_back({i, {0, WindowRange::ALL_LINES}});
            covered += estimate_height(blocks[i]);
        }
        if (i == 0) return;
        --i;
        to = WindowRange::ALL_LINES;
    }
}

bool LookAhead::prepare(ui::TextSystem& text_system, Clock::time_point deadline) {
    if (!pending()) return false;
    metrics_.text_system = &text_system;
    // The sources of formulas that do not parse are numbered as a frame shows them: the blocks
    // built here are none of a frame's.
    if (!formulas_.empty()) {
        prepare_glyphs(formulas_);
        formulas_.clear();
        if (Clock::now() >= deadline) return pending();
    }
    const ErrorHover hover = ErrorHover::shared();
    while (pending()) {
        prepare(parts_[next_++]);
        if (Clock::now() >= deadline) break;
    }
    ErrorHover::shared() = hover;
    return pending();
}

void LookAhead::prepare(const Part& part) {
    const CanvasRecord record;
    const ui::AnyElement body =
        block_body((*blocks_)[part.block], part.lines, *theme_, metrics_, nullptr);
    ui::prepare_texts(body, column_, *metrics_.text_system);
    prepare_glyphs(record.painted());
}

void LookAhead::prepare_glyphs(const std::vector<CanvasRecord::Painted>& formulas) const {
    for (const CanvasRecord::Painted& painted : formulas) {
        math::prepare_glyphs(painted.formula->list.items, painted.em, *metrics_.text_system);
    }
}

LookAhead& LookAhead::shared() {
    thread_local LookAhead ahead;
    return ahead;
}

namespace {

void continue_round(ui::App& app, std::uint64_t round) {
    LookAhead& ahead = LookAhead::shared();
    // A later frame has begun a round of its own.
    if (round != ahead.round()) return;
    if (ahead.prepare(app.text_system(), LookAhead::Clock::now() + SLICE)) {
        app.after_next_frame([round](ui::App& next) { continue_round(next, round); });
    }
}

}  // namespace

void look_ahead_after_frame(ui::App& app) {
    LookAhead& ahead = LookAhead::shared();
    const std::uint64_t round = ahead.next_round();
    if (!ahead.pending()) return;
    app.after_next_frame([round](ui::App& next) { continue_round(next, round); });
}

}  // namespace quillora_desk::preview
