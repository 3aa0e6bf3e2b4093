#include "src/preview/line.hpp"

#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "src/math/paint.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/preview/row_pieces.hpp"

namespace quillora_desk::preview {

using markdown::Span;
using markdown::Spans;

namespace {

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

ui::Canvas inline_formula(const Span& span, const LineStyle& style, BodyMetrics metrics) {
    SharedFormula formula = FormulaCache::shared().get(span.text, false);
    const float em = style.size * MATH_SCALE;
    // The formula's baseline on the body font's baseline within the line box.
    const float offset = metrics.ascent +
                         (style.line_height - metrics.ascent - metrics.descent) / 2 -
                         formula->height * em;
    const ui::Size size{formula->width * em, style.line_height};
    return formula_canvas(std::move(formula), size, em, offset, style.color);
}

ui::Div image_chip(const Span& span, const theme::Theme& theme) {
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
        .child(ui::text(span.text.empty() ? span.url : span.text));
}

bool is_text(const Span& span) {
    return span.kind != Span::Math && span.kind != Span::Image;
}

std::size_t trailing_space(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && is_break_space(text[text.size() - 1 - n])) ++n;
    return n;
}

template <class E>
ui::AnyElement with_room_after(E element, float room) {
    if (room > 0) return std::move(element).mr(ui::Length(room));
    return element;
}

// Each formula and image of a piece on its own, the text between them as one stretch.
std::vector<std::span<const Span>> piece_items(std::span<const Span> spans) {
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

// The elements of the pieces of one line. A piece is a styled text, a formula canvas or an
// image chip, or a row of them that never wraps. A text is given the size it was shaped at, its
// white space included: its trailing spaces would take no room of their own, and the layout
// has no need to measure it again and again as it fits the row. White space alone after a
// formula or a chip is room after it.
class PieceRenderer {
  public:
    PieceRenderer(const LineStyle& style, const theme::Theme& theme, BodyMetrics metrics)
        : style_(style), theme_(theme), metrics_(metrics) {}

    ui::AnyElement render(const Spans& piece) {
        std::span<const Span> spans(piece);
        float room = 0;
        if (const Span& last = spans.back();
            spans.size() > 1 && is_text(last) && trailing_space(last.text) == last.text.size()) {
            room = space_width(last);
            spans = spans.first(spans.size() - 1);
        }
        const std::vector<std::span<const Span>> items = piece_items(spans);
        ui::AnyElement element;
        if (items.size() == 1) {
            element = item(items.front(), room);
        } else {
            ui::Div group = ui::div().flex().flex_row().items_start().flex_shrink_0();
            for (const auto& each : items) group.child(item(each, 0));
            element = with_room_after(std::move(group), room);
        }
        // Formulas keep their own name.
        if (element.data()->name.empty()) element.data()->name = "piece";
        return element;
    }

  private:
    ui::AnyElement item(std::span<const Span> spans, float room) const {
        const Span& first = spans.front();
        if (first.kind == Span::Math)
            return with_room_after(inline_formula(first, style_, metrics_), room);
        if (first.kind == Span::Image) return with_room_after(image_chip(first, theme_), room);
        auto [text, runs] = runs_for(spans, style_, theme_);
        if (!metrics_.text_system) return ui::styled_text(std::move(text), std::move(runs));
        const float width = metrics_.text_system->shape_line(text, style_.size, runs).width();
        // Up to the next 1/64 px, the unit the text layout wraps at, so that the text fits.
        const float fitting = std::ceil(width * 64) / 64;
        return ui::styled_text(std::move(text), std::move(runs))
            .w(ui::Length(fitting))
            .h(ui::Length(style_.line_height))
            .min_w(ui::Length(0.f))
            .flex_shrink_0();
    }

    // The width of a span of white space. A line mostly holds one style, so a space is shaped
    // once per style and line.
    float space_width(const Span& span) {
        if (!metrics_.text_system) return 0;
        const std::string_view spaces = span.text;
        ui::TextRun run = runs_for(std::span<const Span>(&span, 1), style_, theme_).second.front();
        if (spaces.find_first_not_of(' ') != std::string_view::npos)
            return metrics_.text_system->shape_line(spaces, style_.size, run).width();
        for (const auto& [font, width] : space_widths_) {
            if (font == run.font) return width * static_cast<float>(spaces.size());
        }
        run.len = 1;
        const float width = metrics_.text_system->shape_line(" ", style_.size, run).width();
        space_widths_.emplace_back(run.font, width);
        return width * static_cast<float>(spaces.size());
    }

    const LineStyle& style_;
    const theme::Theme& theme_;
    BodyMetrics metrics_;
    std::vector<std::pair<ui::Font, float>> space_widths_;
};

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

ui::AnyElement render_line(const Spans& spans, const LineStyle& style, const theme::Theme& theme,
                           BodyMetrics metrics) {
    if (!needs_row(spans)) {
        auto [text, runs] = runs_for(spans, style, theme);
        return with_text_style(ui::div(), style)
            .child(ui::styled_text(std::move(text), std::move(runs)));
    }
    // The row wraps between its pieces; the pieces themselves never do.
    ui::Div row = with_text_style(
        ui::div().flex().flex_row().flex_wrap().items_start().w_full().whitespace_nowrap(), style);
    PieceRenderer pieces(style, theme, metrics);
    for (const Spans& piece : cut_into_pieces(spans)) row.child(pieces.render(piece));
    return row;
}

ui::AnyElement block_image(const std::string& url, const std::string& alt, ImageCallback on_image) {
    return ui::div().w_full().flex().flex_row().justify_center().child(
        ui::img(url)
            .id("e1")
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

ui::Canvas formula_canvas(std::shared_ptr<const math::Formula> shared, ui::Size size, float em,
                          float offset_y, ui::Hsla color) {
    return ui::canvas(
               [](ui::Bounds, ui::Window&, ui::App&) {},
               [shared, em, offset_y, color](ui::Bounds bounds, ui::Window& window, ui::App& app) {
                   const ui::Point origin{bounds.origin.x, bounds.origin.y + offset_y};
                   math::paint(shared->list.items, em, origin, color, window, app);
               })
        .name("formula")
        .w(ui::Length(size.width))
        .h(ui::Length(size.height))
        .flex_shrink_0();
}

}  // namespace quillora_desk::preview
