#include "src/preview/line.hpp"

#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "src/preview/formula_cache.hpp"
#include "src/preview/formula_view.hpp"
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

ui::AnyElement with_room_after(ui::AnyElement element, float room) {
    if (room > 0) element.data()->style.margin.right = ui::Length(room);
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

// The elements of the pieces of one line, on the line's baseline. A piece is a styled text, a
// formula canvas or an image chip, or a row of them that never wraps; a formula that may break
// across lines splits its piece into one such row per part. A text is given the size it was
// shaped at, its white space included: its trailing spaces would take no room of their own, and
// the layout has no need to measure it again and again as it fits the row. White space alone
// after a formula or a chip is room after it.
class PieceRenderer {
  public:
    PieceRenderer(const LineStyle& style, const theme::Theme& theme, BodyMetrics metrics)
        : style_(style), theme_(theme), metrics_(metrics), room_(InlineRoom::of(style, metrics)) {}

    void render(const Spans& piece, ui::Div& row) {
        std::span<const Span> spans(piece);
        float room = 0;
        if (spans.size() > 1 && is_white(spans.back()) && !is_text(spans[spans.size() - 2])) {
            room = space_width(spans.back());
            spans = spans.first(spans.size() - 1);
        }
        // The piece's elements, in the stretches between which a line may break.
        std::vector<std::vector<ui::AnyElement>> stretches(1);
        for (const auto& each : piece_items(spans)) add_item(each, stretches);
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            ui::AnyElement element = joined(std::move(stretches[i]));
            if (i + 1 == stretches.size()) element = with_room_after(std::move(element), room);
            // Formulas keep their own name.
            if (element.data()->name.empty()) element.data()->name = "piece";
            row.child(std::move(element));
        }
    }

  private:
    static bool is_white(const Span& span) {
        return is_text(span) && trailing_space(span.text) == span.text.size();
    }

    static ui::AnyElement joined(std::vector<ui::AnyElement> elements) {
        if (elements.size() == 1) return std::move(elements.front());
        return ui::div().flex().flex_row().items_baseline().flex_shrink_0().children(
            std::move(elements));
    }

    void add_item(std::span<const Span> spans, std::vector<std::vector<ui::AnyElement>>& out) {
        const Span& first = spans.front();
        if (first.kind == Span::Image) {
            out.back().push_back(image_chip(first, theme_));
            return;
        }
        if (first.kind != Span::Math) {
            auto [text, runs] = runs_for(spans, style_, theme_);
            out.back().push_back(text_item(std::move(text), std::move(runs)));
            return;
        }
        SharedFormula formula = FormulaCache::shared().get(first.text, false);
        if (formula->error) {
            auto [source, runs] = formula_source(first.text, false, theme_);
            out.back().push_back(with_error_message(text_item(std::move(source), std::move(runs)),
                                                    *formula->error, theme_));
            return;
        }
        std::vector<ui::AnyElement> parts =
            inline_formula(formula, room_, style_.size * MATH_SCALE, style_.color);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (k > 0) out.emplace_back();
            out.back().push_back(std::move(parts[k]));
        }
    }

    ui::AnyElement text_item(std::string text, std::vector<ui::TextRun> runs) const {
        if (!metrics_.text_system) {
            return ui::styled_text(std::move(text), std::move(runs)).baseline(room_.baseline);
        }
        const float width = metrics_.text_system->shape_line(text, style_.size, runs).width();
        // Up to the next 1/64 px, the unit the text layout wraps at, so that the text fits.
        const float fitting = std::ceil(width * 64) / 64;
        return ui::styled_text(std::move(text), std::move(runs))
            .w(ui::Length(fitting))
            .h(ui::Length(style_.line_height))
            .min_w(ui::Length(0.f))
            .flex_shrink_0()
            .baseline(room_.baseline);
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
    InlineRoom room_;
    std::vector<std::pair<ui::Font, float>> space_widths_;
};

// The ascent and descent of the line's own face at its size: the text of a heading, and the
// formulas in it, sit on the baseline of the heading's face, not the body's.
BodyMetrics own_metrics(const LineStyle& style, BodyMetrics body) {
    if (!body.text_system || (style.family == BODY_FONT && style.size == BODY_SIZE)) return body;
    ui::TextRun run;
    run.len = 1;
    run.font = ui::Font{style.family, 400, ui::FontStyle::Normal};
    run.color = style.color;
    const ui::ShapedLine x = body.text_system->shape_line("x", style.size, run);
    return {x.ascent(), x.descent(), body.text_system};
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

ui::AnyElement render_line(const Spans& spans, const LineStyle& style, const theme::Theme& theme,
                           BodyMetrics metrics) {
    if (!needs_row(spans)) {
        auto [text, runs] = runs_for(spans, style, theme);
        return with_text_style(ui::div(), style)
            .child(ui::styled_text(std::move(text), std::move(runs)));
    }
    // The row wraps between its pieces; the pieces themselves never do. Each line of it is as
    // tall as what it holds: formulas taller than the text push it apart.
    ui::Div row = with_text_style(
        ui::div().flex().flex_row().flex_wrap().items_baseline().w_full().whitespace_nowrap(),
        style);
    PieceRenderer pieces(style, theme, own_metrics(style, metrics));
    for (const Spans& piece : cut_into_pieces(spans)) pieces.render(piece, row);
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

}  // namespace quillora_desk::preview
