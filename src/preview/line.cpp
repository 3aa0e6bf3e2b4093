#include "src/preview/line.hpp"

#include <utility>

#include "src/math/paint.hpp"
#include "src/preview/formula_cache.hpp"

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

ui::AnyElement inline_formula(const Span& span, const LineStyle& style, BodyMetrics metrics) {
    SharedFormula formula = FormulaCache::shared().get(span.text, false);
    const float em = style.size * MATH_SCALE;
    // The formula's baseline on the body font's baseline within the line box.
    const float offset = metrics.ascent +
                         (style.line_height - metrics.ascent - metrics.descent) / 2 -
                         formula->height * em;
    const ui::Size size{formula->width * em, style.line_height};
    return formula_canvas(std::move(formula), size, em, offset, style.color);
}

// A piece of a wrapping row is laid out on its own, and a text's trailing spaces take no room
// at the end of a line: they become padding, so the gap before the next formula or chip stays.
ui::AnyElement row_piece(const Span& span, const LineStyle& style, const theme::Theme& theme,
                         BodyMetrics metrics) {
    Span trimmed = span;
    std::size_t spaces = 0;
    while (!trimmed.text.empty() && trimmed.text.back() == ' ') {
        trimmed.text.pop_back();
        ++spaces;
    }
    auto [text, runs] = runs_for(Spans{trimmed}, style, theme);
    float padding = 0;
    if (spaces > 0 && metrics.text_system && !runs.empty()) {
        ui::TextRun space = runs.back();
        space.len = 1;
        padding = static_cast<float>(spaces) *
                  metrics.text_system->shape_line(" ", style.size, space).width();
    }
    ui::StyledText piece = ui::styled_text(std::move(text), std::move(runs));
    if (padding <= 0) return piece;
    return ui::div().pr(ui::Length(padding)).child(std::move(piece));
}

ui::AnyElement image_chip(const Span& span, const theme::Theme& theme) {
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

}  // namespace

std::pair<std::string, std::vector<ui::TextRun>> runs_for(const Spans& spans,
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
    ui::Div row =
        with_text_style(ui::div().flex().flex_row().flex_wrap().items_start().w_full(), style);
    for (const Span& span : spans) {
        if (span.kind == Span::Math) {
            row.child(inline_formula(span, style, metrics));
        } else if (span.kind == Span::Image) {
            row.child(image_chip(span, theme));
        } else if (!span.text.empty()) {
            row.child(row_piece(span, style, theme, metrics));
        }
    }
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

ui::AnyElement formula_canvas(std::shared_ptr<const math::Formula> shared, ui::Size size, float em,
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
