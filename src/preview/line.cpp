#include "src/preview/line.hpp"

#include <algorithm>
#include <deque>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "src/base/element_ids.hpp"
#include "src/math/formula.hpp"
#include "src/preview/formula_view.hpp"
#include "src/preview/line_fill.hpp"
#include "src/preview/line_plan.hpp"
#include "src/preview/preview_state.hpp"
#include "src/preview/row_words.hpp"
#include "src/resources/assets.hpp"

namespace quillora_desk::preview {

using markdown::Span;
using markdown::Spans;

namespace {

bool holds_display(const Spans& spans) {
    return std::any_of(spans.begin(), spans.end(),
                       [](const Span& span) { return span.kind == Span::DisplayMath; });
}

// Whether the spans hold nothing but white space a line may break at.
bool only_break_space(const Spans& spans) {
    return std::all_of(spans.begin(), spans.end(), [](const Span& span) {
        return span.kind != Span::Math && span.kind != Span::Image &&
               std::all_of(span.text.begin(), span.text.end(), is_break_space);
    });
}

// The spans with the white space they begin with left out, as at the start of a line.
Spans without_leading_space(Spans spans) {
    while (!spans.empty() && spans.front().kind != Span::Math &&
           spans.front().kind != Span::Image) {
        std::string& text = spans.front().text;
        const auto first = std::find_if_not(text.begin(), text.end(), is_break_space);
        if (first != text.end()) {
            text.erase(text.begin(), first);
            break;
        }
        spans.erase(spans.begin());
    }
    return spans;
}

bool needs_row(const Spans& spans) {
    for (const Span& span : spans) {
        if (span.kind == Span::Math || span.kind == Span::Image) return true;
    }
    return false;
}

template <class E>
E with_text_style(E element, const LineStyle& style) {
    return std::move(element)
        .font_family(style.family)
        .text_size(style.size)
        .line_height(ui::Length(style.line_height))
        .text_color(style.color);
}

ui::Div image_chip(const std::string& label, const theme::Theme& theme) {
    return ui::div()
        .flex()
        .flex_row()
        .items_center()
        .h(ui::Length(20.f))
        .px(ui::Length(6.f))
        .rounded(6)
        .border(1)
        .border_color(theme.border)
        .bg(theme.panel_bg)
        .text_size(12)
        .text_color(theme.muted_foreground)
        .child(ui::text(label));
}

ui::AnyElement with_room_after(ui::AnyElement element, float room) {
    if (room > 0) element.data()->style.margin.right = ui::Length(room);
    return element;
}

// The elements of a line's planned fragments, on the line's baseline. A fragment is a styled
// text, a formula canvas or an image chip, or a row of them that never wraps. A text is given
// the size it was shaped at, its white space included: its trailing spaces would take no room of
// their own, and the layout has no need to measure it again and again as it fits the row.
class FragmentRenderer {
  public:
    FragmentRenderer(PreviewState& state, const LinePlan& plan, const LineStyle& style,
                     const theme::Theme& theme)
        : state_(state), plan_(plan), style_(style), theme_(theme) {}

    ui::AnyElement element_of(const LineFragment& fragment) {
        if (fragment.overflow == LineFragment::Overflow::Scrolls) return scrolling(fragment);
        if (fragment.overflow == LineFragment::Overflow::Wraps) return wrapping(fragment);
        std::vector<ui::AnyElement> elements;
        for (const ItemRef& item : fragment.items) elements.push_back(item_element(item));
        ui::AnyElement element = with_room_after(joined(std::move(elements)), fragment.room_after);
        // Formulas keep their own name.
        if (element.data()->name.empty()) element.data()->name = "fragment";
        return element;
    }

    ui::AnyElement line_of(const std::vector<LineFragment>& fragments) {
        ui::Div row = ui::div().flex().flex_row().items_baseline();
        for (const LineFragment& fragment : fragments) row.child(element_of(fragment));
        return row;
    }

  private:
    // A formula segment wider than the line, which it fills, scrolling sideways.
    ui::AnyElement scrolling(const LineFragment& fragment) {
        const ItemRef& item = fragment.items.front();
        SharedSideScroll scroll = state_.side_scrolls.slot(item.formula->tex);
        return side_scroller(state_, scroll, item_element(item), theme_)
            .name("fragment")
            .w(ui::Length(*fragment.width))
            .flex_shrink_0();
    }

    // A formula's source wider than the line, wrapped at its width.
    ui::AnyElement wrapping(const LineFragment& fragment) {
        const PlannedFormula& formula = *fragment.items.front().formula;
        const PlannedText& source = *formula.source;
        ui::AnyElement text = ui::styled_text(source.text, source.runs)
                                  .baseline(plan_.room.baseline)
                                  .w(ui::Length(*fragment.width))
                                  .whitespace_normal();
        if (formula.pending) {
            text.data()->name = "formula-placeholder";
            return text;
        }
        return with_error_message(state_, std::move(text), *formula.formula->error, theme_);
    }

    static ui::AnyElement joined(std::vector<ui::AnyElement> elements) {
        if (elements.size() == 1) return std::move(elements.front());
        return ui::div().flex().flex_row().items_baseline().flex_shrink_0().children(
            std::move(elements));
    }

    ui::AnyElement item_element(const ItemRef& item) {
        switch (item.kind) {
            case ItemRef::Kind::Text:
                return text_item(*item.text);
            case ItemRef::Kind::Chip:
                return image_chip(item.image->label, theme_);
            case ItemRef::Kind::Source: {
                const PlannedText& source = *item.formula->source;
                if (item.formula->pending) {
                    ui::AnyElement placeholder = text_item(source);
                    placeholder.data()->name = "formula-placeholder";
                    return placeholder;
                }
                ui::AnyElement shown = with_error_message(state_, text_item(source),
                                                          *item.formula->formula->error, theme_);
                // The message under the source takes no room: the source's width is the shown's.
                if (source.width) shown.data()->style.width = ui::Length(*source.width);
                return shown;
            }
            case ItemRef::Kind::Formula:
                return formula_segment(*item.formula, item.segment);
        }
        return ui::div();
    }

    // Segment `k` of a formula; its canvases are made once for the line.
    ui::AnyElement formula_segment(const PlannedFormula& formula, std::size_t k) {
        auto it = std::find_if(canvases_.begin(), canvases_.end(),
                               [&](const auto& entry) { return entry.first == &formula; });
        if (it == canvases_.end()) {
            canvases_.emplace_back(&formula,
                                   inline_formula(state_, formula.formula, plan_.room,
                                                  style_.size * MATH_SCALE, style_.color));
            it = std::prev(canvases_.end());
        }
        if (k >= it->second.size() || !it->second[k]) return ui::div();
        return std::move(it->second[k]);
    }

    ui::AnyElement text_item(const PlannedText& text) const {
        ui::StyledText element =
            ui::styled_text(text.text, text.runs).baseline(plan_.room.baseline);
        if (!text.width) return element;
        return std::move(element)
            .w(ui::Length(*text.width))
            .h(ui::Length(style_.line_height))
            .min_w(ui::Length(0.f))
            .flex_shrink_0();
    }

    PreviewState& state_;
    const LinePlan& plan_;
    const LineStyle& style_;
    const theme::Theme& theme_;
    std::vector<std::pair<const PlannedFormula*, std::vector<ui::AnyElement>>> canvases_;
};

// The plan set in lines of `width`, from the plan's own record when it was set so last.
std::shared_ptr<const FilledLines> filled(const LinePlan& plan, const LineStyle& style, float width,
                                          ui::TextSystem* text_system) {
    if (!plan.filled || plan.filled->width != width)
        plan.filled = fill_lines(fragments_of(plan, style), width, style, text_system);
    return plan.filled;
}

}  // namespace

std::pair<std::string, std::vector<ui::TextRun>> runs_for(std::span<const Span> spans,
                                                          const LineStyle& style,
                                                          const theme::Theme& theme) {
    std::string text;
    std::vector<ui::TextRun> runs;
    const ui::FontStyle line_style = style.italic ? ui::FontStyle::Italic : ui::FontStyle::Normal;
    for (const Span& span : spans) {
        if (span.text.empty()) continue;
        ui::TextRun run;
        run.len = span.text.size();
        run.font = ui::Font{style.family, style.weight, line_style};
        run.color = style.color;
        switch (span.kind) {
            case Span::Bold:
                run.font.weight = 600;
                break;
            case Span::Italic:
                run.font.style = ui::FontStyle::Italic;
                break;
            case Span::Code:
                run.font.family = std::string(CODE_FONT);
                run.background_color = theme.code_span_bg;
                break;
            case Span::Link:
                run.underline = ui::UnderlineStyle{style.color, 1, false};
                break;
            case Span::Strike:
                run.strikethrough = ui::StrikethroughStyle{style.color, 1};
                break;
            default:
                break;
        }
        text += span.text;
        runs.push_back(std::move(run));
    }
    return {std::move(text), std::move(runs)};
}

namespace {

// Room above and below a display formula within a line, in ems of the line's text.
constexpr float DISPLAY_IN_LINE_ROOM = 0.5f;

// A line that holds "$$…$$": each such formula centred on a line of its own, as web pages set
// them, and the text between them in lines of their own.
ui::AnyElement line_with_displays(PreviewState& state, const Spans& spans, const LineStyle& style,
                                  const theme::Theme& theme, BodyMetrics metrics,
                                  std::optional<float> width) {
    ui::Div column = ui::div().name("line-with-displays").flex().flex_col().w_full();
    Spans text;
    bool after_display = false;
    const auto add_text = [&] {
        if (after_display) text = without_leading_space(std::move(text));
        if (!only_break_space(text))
            column.child(render_line(state, text, style, theme, metrics, width));
        text.clear();
    };
    for (const Span& span : spans) {
        if (span.kind != Span::DisplayMath) {
            text.push_back(span);
            continue;
        }
        add_text();
        column.child(ui::div()
                         .w_full()
                         .py(ui::Length(style.size * DISPLAY_IN_LINE_ROOM))
                         .child(display_math(state, span.text, FormulaForm::InlineDisplay,
                                             style.size * MATH_SCALE, style.color, theme)));
        after_display = true;
    }
    add_text();
    return column;
}

}  // namespace

ui::AnyElement render_line(PreviewState& state, const Spans& spans, const LineStyle& style,
                           const theme::Theme& theme, BodyMetrics metrics,
                           std::optional<float> width) {
    if (holds_display(spans)) return line_with_displays(state, spans, style, theme, metrics, width);
    if (!needs_row(spans)) {
        auto [text, runs] = runs_for(spans, style, theme);
        return with_text_style(ui::div(), style)
            .child(ui::styled_text(std::move(text), std::move(runs)));
    }
    const SharedLinePlan plan = state.plans.get(state, spans, style, theme, metrics);
    FragmentRenderer renderer(state, *plan, style, theme);
    if (width) {
        if (const std::shared_ptr<const FilledLines> lines =
                filled(*plan, style, *width, metrics.text_system)) {
            ui::Div column = ui::div().flex().flex_col().w_full().whitespace_nowrap();
            for (const std::vector<LineFragment>& line : lines->lines)
                column.child(renderer.line_of(line));
            return with_text_style(std::move(column), style);
        }
    }
    // The row wraps between its words; the words themselves never do. Each line of it is as
    // tall as what it holds: formulas taller than the text push it apart.
    ui::Div row = with_text_style(
        ui::div().flex().flex_row().flex_wrap().items_baseline().w_full().whitespace_nowrap(),
        style);
    for (const LineFragment& fragment : fragments_of(*plan, style))
        row.child(renderer.element_of(fragment));
    return row;
}

namespace {

// In place of an image that names none of the embedded resources, which therefore never shows:
// its alternative text (its source when it has none), muted, in a thin frame.
ui::AnyElement missing_image(const std::string& url, const std::string& alt,
                             const theme::Theme& theme) {
    return ui::div().w_full().flex().flex_row().justify_center().child(
        ui::div()
            .name("missing-image")
            .max_w(ui::relative(1))
            .px(ui::Length(10.f))
            .py(ui::Length(4.f))
            .rounded(6)
            .border(1)
            .border_color(theme.border)
            .text_size(13)
            .line_height(ui::Length(20.f))
            .text_color(theme.muted_foreground)
            .child(ui::text(alt.empty() ? url : alt)));
}

}  // namespace

ui::AnyElement block_image(const std::string& url, const std::string& alt, ImageCallback on_image,
                           const theme::Theme& theme) {
    if (!resources::Assets::find(url)) return missing_image(url, alt, theme);
    return ui::div().w_full().flex().flex_row().justify_center().child(
        ui::img(url)
            .id(element_ids::preview_image)
            .w(ui::Length(COLUMN_WIDTH))
            .max_h(ui::Length(420.f))
            .object_fit(ui::ObjectFit::Contain)
            .rounded(6)
            .cursor_pointer()
            .on_click([on_image = std::move(on_image), url, alt](const ui::ClickEvent&,
                                                                 ui::Window& window, ui::App& app) {
                if (on_image && *on_image) (*on_image)(url, alt, window, app);
            }));
}

}  // namespace quillora_desk::preview
