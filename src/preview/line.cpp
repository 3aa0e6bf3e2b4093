#include "src/preview/line.hpp"

#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "src/preview/formula_view.hpp"
#include "src/preview/line_plan.hpp"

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

// The elements of a line's planned pieces, on the line's baseline. A piece is a styled text, a
// formula canvas or an image chip, or a row of them that never wraps; a formula that may break
// across lines splits its piece into one such row per part. A text is given the size it was
// shaped at, its white space included: its trailing spaces would take no room of their own, and
// the layout has no need to measure it again and again as it fits the row.
class PieceRenderer {
  public:
    PieceRenderer(const LinePlan& plan, const LineStyle& style, const theme::Theme& theme)
        : plan_(plan), style_(style), theme_(theme) {}

    void render(const PlannedPiece& piece, ui::Div& row) const {
        // The piece's elements, in the stretches between which a line may break.
        std::vector<std::vector<ui::AnyElement>> stretches(1);
        for (const PlannedItem& item : piece.items) add_item(item, stretches);
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            ui::AnyElement element = joined(std::move(stretches[i]));
            if (i + 1 == stretches.size()) {
                element = with_room_after(std::move(element), piece.room_after);
            }
            // Formulas keep their own name.
            if (element.data()->name.empty()) element.data()->name = "piece";
            row.child(std::move(element));
        }
    }

  private:
    static ui::AnyElement joined(std::vector<ui::AnyElement> elements) {
        if (elements.size() == 1) return std::move(elements.front());
        return ui::div().flex().flex_row().items_baseline().flex_shrink_0().children(
            std::move(elements));
    }

    void add_item(const PlannedItem& item, std::vector<std::vector<ui::AnyElement>>& out) const {
        if (const auto* image = std::get_if<PlannedImage>(&item)) {
            out.back().push_back(image_chip(image->label, theme_));
            return;
        }
        if (const auto* text = std::get_if<PlannedText>(&item)) {
            out.back().push_back(text_item(*text));
            return;
        }
        const PlannedFormula& formula = std::get<PlannedFormula>(item);
        if (formula.source) {
            out.back().push_back(
                with_error_message(text_item(*formula.source), *formula.formula->error, theme_));
            return;
        }
        std::vector<ui::AnyElement> parts =
            inline_formula(formula.formula, plan_.room, style_.size * MATH_SCALE, style_.color);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (k > 0) out.emplace_back();
            out.back().push_back(std::move(parts[k]));
        }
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

    const LinePlan& plan_;
    const LineStyle& style_;
    const theme::Theme& theme_;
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
    // The row wraps between its pieces; the pieces themselves never do. Each line of it is as
    // tall as what it holds: formulas taller than the text push it apart.
    ui::Div row = with_text_style(
        ui::div().flex().flex_row().flex_wrap().items_baseline().w_full().whitespace_nowrap(),
        style);
    const SharedLinePlan plan = LinePlans::shared().get(spans, style, theme, metrics);
    const PieceRenderer pieces(*plan, style, theme);
    for (const PlannedPiece& piece : plan->pieces) pieces.render(piece, row);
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
