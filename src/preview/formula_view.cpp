#include "src/preview/formula_view.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "src/base/text.hpp"
#include "src/math/formula.hpp"
#include "src/math/paint.hpp"
#include "src/preview/preview_state.hpp"
#include "src/preview/typography.hpp"

namespace quillora_desk::preview {

using morva_types::display_item::DisplayList;
using morva_types::display_item::TagLabel;

CanvasRecord::CanvasRecord(PreviewState& state) : state_(state), outer_(state.canvas_record) {
    state.canvas_record = this;
}

CanvasRecord::~CanvasRecord() {
    state_.canvas_record = outer_;
}

void CanvasRecord::note(PreviewState& state, const SharedFormula& formula, float em) {
    if (!state.canvas_record) return;
    auto& painted = state.canvas_record->painted_;
    // The segments of a formula that may break come one after another.
    if (!painted.empty() && painted.back().formula == formula && painted.back().em == em) return;
    painted.push_back({formula, em});
}

namespace {

// A formula's drawing depends only on these; the formula itself lives as long as a frame that
// shows it, so its address names it.
std::uint64_t paint_key(const SharedFormula& formula, const std::vector<ItemRange>& ranges,
                        float em, ui::Hsla color) {
    ui::PaintKey key;
    key.add(reinterpret_cast<std::uintptr_t>(formula.get())).add(em).add(color);
    for (const ItemRange& s : ranges) {
        key.add(static_cast<std::uint64_t>(s.first)).add(static_cast<std::uint64_t>(s.count));
        key.add(s.origin.x, s.origin.y);
    }
    return key.value();
}

}  // namespace

ui::Canvas formula_canvas(PreviewState& state, SharedFormula formula, std::vector<ItemRange> ranges,
                          ui::Size size, float em, ui::Hsla color) {
    CanvasRecord::note(state, formula, em);
    const std::uint64_t key = paint_key(formula, ranges, em, color);
    return ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                      [formula = std::move(formula), ranges = std::move(ranges), em, color](
                          ui::Bounds bounds, ui::Window& window, ui::App& app) {
                          const std::span<const math::DisplayItem> items(formula->list.items);
                          for (const ItemRange& s : ranges) {
                              const ui::Point origin{bounds.origin.x + s.origin.x,
                                                     bounds.origin.y + s.origin.y};
                              math::paint(items.subspan(s.first, s.count), em, origin, color,
                                          window, app);
                          }
                      })
        .paint_key(key)
        .name("formula")
        .w(ui::Length(size.width))
        .h(ui::Length(size.height))
        .flex_shrink_0();
}

InlineRoom InlineRoom::of(const LineStyle& style, BodyMetrics metrics) {
    InlineRoom room;
    room.line_height = style.line_height;
    room.half_leading = (style.line_height - metrics.ascent - metrics.descent) / 2;
    room.baseline = room.half_leading + metrics.ascent;
    return room;
}

namespace {

// One segment of an inline formula: its items, where it starts and its extent, in em.
struct SegmentExtent {
    std::size_t first = 0;
    std::size_t count = 0;
    double x = 0, width = 0, height = 0, depth = 0;
};

std::vector<SegmentExtent> segment_extents(const math::Formula& formula) {
    const DisplayList& list = formula.list;
    if (list.segments.empty()) {
        return {{0, list.items.size(), 0, list.width, list.height, list.depth}};
    }
    std::vector<SegmentExtent> extents;
    for (std::size_t k = 0; k < list.segments.size(); ++k) {
        const auto& segment = list.segments[k];
        const bool last = k + 1 == list.segments.size();
        const std::size_t end = last ? list.items.size() : list.segments[k + 1].first_item;
        const double right = last ? list.width : list.segments[k + 1].x;
        extents.push_back({segment.first_item, end - segment.first_item, segment.x,
                           right - segment.x, segment.height, segment.depth});
    }
    return extents;
}

}  // namespace

std::vector<float> inline_segment_widths(const math::Formula& formula, float em) {
    std::vector<float> widths;
    for (const SegmentExtent& segment : segment_extents(formula))
        widths.push_back(static_cast<float>(segment.width) * em);
    return widths;
}

std::vector<ui::AnyElement> inline_formula(PreviewState& state, const SharedFormula& formula,
                                           InlineRoom room, float em, ui::Hsla color) {
    std::vector<ui::AnyElement> canvases;
    const float formula_top = static_cast<float>(formula->list.height) * em;
    for (const SegmentExtent& segment : segment_extents(*formula)) {
        const float rise = room.half_leading + static_cast<float>(segment.height) * em;
        const float sink = room.half_leading + static_cast<float>(segment.depth) * em;
        const float baseline = std::max(room.baseline, rise);
        const float below = std::max(room.line_height - room.baseline, sink);
        const ui::Point origin{-static_cast<float>(segment.x) * em, baseline - formula_top};
        const ui::Size size{static_cast<float>(segment.width) * em, baseline + below};
        canvases.emplace_back(formula_canvas(state, formula,
                                             {{segment.first, segment.count, origin}}, size, em,
                                             color)
                                  .baseline(baseline));
    }
    return canvases;
}

namespace {

// The items of the equation itself: all but those of its tag labels.
std::vector<ItemRange> equation_ranges(const DisplayList& list) {
    std::vector<ItemRange> ranges;
    std::size_t from = 0;
    for (const TagLabel& label : list.tags) {
        if (label.first_item > from) ranges.push_back({from, label.first_item - from, {}});
        from = std::max(from, label.first_item + label.item_count);
    }
    if (from < list.items.size()) ranges.push_back({from, list.items.size() - from, {}});
    return ranges;
}

// The labels, each with its right edge at the right edge of a canvas `width` px wide.
std::vector<ItemRange> label_ranges(const DisplayList& list, float em, float width) {
    std::vector<ItemRange> ranges;
    for (const TagLabel& label : list.tags) {
        const float right = static_cast<float>(label.x + label.width) * em;
        ranges.push_back({label.first_item, label.item_count, {width - right, 0}});
    }
    return ranges;
}

// Room on either side of the equation that shrinks alike, down to nothing when the equation is
// wider than the column: it is centred, or starts at the column's left edge.
ui::Div side_room(float basis) {
    return ui::div().flex_grow().flex_shrink().flex_basis(ui::Length(basis)).min_w(ui::Length(0.f));
}

// The equation in a scroller of its own: wider than the column, it scrolls sideways.
ui::Div equation_scroller(PreviewState& state, ui::Canvas equation, float width, float side,
                          const SharedSideScroll& scroll, const theme::Theme& theme) {
    return side_scroller(state, scroll,
                         ui::div()
                             .flex()
                             .flex_row()
                             .w_full()
                             .min_w(ui::Length(width))
                             .child(side_room(side))
                             .child(std::move(equation))
                             .child(side_room(side)),
                         theme);
}

}  // namespace

ui::AnyElement display_formula(PreviewState& state, const SharedFormula& formula, float em,
                               ui::Hsla color, const SharedSideScroll& scroll,
                               const theme::Theme& theme) {
    const DisplayList& list = formula->list;
    const float height = (formula->height + formula->depth) * em;
    // A pixel or two of room on the right for ink past the formula's box.
    const float width = static_cast<float>(list.body_width) * em + 2;
    ui::Canvas equation =
        formula_canvas(state, formula, equation_ranges(list), {width, height}, em, color);
    if (list.tags.empty())
        return equation_scroller(state, std::move(equation), width, 0, scroll, theme).name("math");

    double labels_width = 0, gap = list.width;
    for (const TagLabel& label : list.tags) {
        labels_width = std::max(labels_width, label.width);
        gap = std::min(gap, label.x - list.body_width);
    }
    const float tags_width = static_cast<float>(labels_width) * em;
    const float apart = tags_width + static_cast<float>(std::max(gap, 0.0)) * em;
    // The equation asks for the column's width less room for the labels on both sides, so
    // that it stays centred; the labels take none, standing over the room on its right.
    // Where that does not fit, the row wraps and they go below it.
    ui::Div scroller = equation_scroller(state, std::move(equation), width, apart, scroll, theme)
                           .flex_grow()
                           .flex_shrink()
                           .flex_basis(ui::Length(width + 2 * apart))
                           .min_w(ui::Length(0.f));
    ui::Canvas labels = formula_canvas(state, formula, label_ranges(list, em, tags_width),
                                       {tags_width, height}, em, color);
    return ui::div()
        .name("math")
        .w_full()
        .flex()
        .flex_row()
        .flex_wrap()
        .justify_end()
        .items_start()
        .child(std::move(scroller))
        .child(std::move(labels).name("formula-tag").ml(ui::Length(-tags_width)));
}

namespace {

std::string delimited(std::string_view source, FormulaForm form) {
    const std::string_view fence = form == FormulaForm::Inline ? "$" : "$$";
    const bool lines = form == FormulaForm::Block;
    std::string text;
    text.reserve(source.size() + 6);
    text += fence;
    if (lines) text += '\n';
    text += source;
    if (lines) text += '\n';
    text += fence;
    return text;
}

std::pair<std::string, std::vector<ui::TextRun>> in_code_font(std::string text, ui::Hsla color) {
    ui::TextRun run;
    run.len = text.size();
    run.font = ui::Font{std::string(CODE_FONT), 400, ui::FontStyle::Normal};
    run.color = color;
    return {std::move(text), {std::move(run)}};
}

// The placeholder shows this many characters of a source; the rest is an ellipsis.
constexpr std::size_t PLACEHOLDER_CHARACTERS = 24;

// The first `count` characters of `text` (whole UTF-8 sequences), "…" after them when more follow.
std::string first_characters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    std::string out(text.substr(0, end));
    // On one line: the characters that would break it are spaces.
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    if (end < text.size()) out += "…";
    return out;
}

// Drawn in the window's top layer, under the source, so that nothing of the page covers it.
ui::AnyElement error_message(std::string message, const theme::Theme& theme) {
    return ui::div()
        .absolute()
        .top(ui::relative(1))
        .left(ui::Length(0.f))
        .child(ui::anchored().offset({0, 4}).snap_to_window().child(
            ui::div()
                .name("formula-error-message")
                .py(ui::Length(4.f))
                .px(ui::Length(8.f))
                .rounded(6)
                .bg(theme.popup_bg)
                .border(1)
                .border_color(theme.border)
                .font_family(".SystemUIFont")
                .text_size(12)
                .line_height(ui::Length(18.f))
                .whitespace_nowrap()
                .text_color(theme.popup_text)
                .child(ui::text(std::move(message)))));
}

}  // namespace

std::pair<std::string, std::vector<ui::TextRun>> formula_source(std::string_view source,
                                                                FormulaForm form,
                                                                const theme::Theme& theme) {
    return in_code_font(delimited(source, form), theme.error);
}

std::pair<std::string, std::vector<ui::TextRun>> formula_placeholder(std::string_view source,
                                                                     FormulaForm form,
                                                                     const theme::Theme& theme) {
    // On one line whatever the form: the fences of a block would only push the text apart.
    const FormulaForm shown = form == FormulaForm::Block ? FormulaForm::InlineDisplay : form;
    return in_code_font(
        delimited(first_characters(text::trim(source), PLACEHOLDER_CHARACTERS), shown),
        theme.muted_foreground);
}

ui::AnyElement with_error_message(PreviewState& state, ui::AnyElement source,
                                  const std::string& message, const theme::Theme& theme) {
    ErrorHover& hover = state.error_hover;
    const std::size_t number = hover.next();
    source.data()->name = "formula-error";
    ui::Div box = ui::div().relative().on_hover(
        [number, weak = state.weak_from_this()](bool entered, ui::Window& window, ui::App&) {
            const std::shared_ptr<PreviewState> owner = weak.lock();
            if (!owner) return;
            std::optional<std::size_t>& hovered = owner->error_hover.hovered;
            if (entered) {
                hovered = number;
            } else if (hovered == number) {
                hovered.reset();
            }
            window.refresh();
        });
    box.child(std::move(source));
    if (hover.hovered == number) box.child(error_message(message, theme));
    return box;
}

ui::AnyElement display_math(PreviewState& state, std::string_view source, FormulaForm form,
                            float em, ui::Hsla color, const theme::Theme& theme) {
    const SharedFormula formula = state.formulas.get(source, true);
    if (FormulaCache::is_pending(formula)) {
        auto [text, runs] = formula_placeholder(source, form, theme);
        return ui::div().w_full().flex().flex_row().justify_center().child(
            ui::styled_text(std::move(text), std::move(runs)).name("formula-placeholder"));
    }
    if (formula->error) {
        auto [text, runs] = formula_source(source, form, theme);
        return ui::div().name("math").w_full().child(with_error_message(
            state, ui::styled_text(std::move(text), std::move(runs)), *formula->error, theme));
    }
    return display_formula(state, formula, em, color, state.side_scrolls.slot(source), theme);
}

}  // namespace quillora_desk::preview
