#include "src/preview/block_body.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "src/base/text.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/preview/formula_view.hpp"
#include "src/preview/highlight.hpp"
#include "src/preview/placement.hpp"
#include "src/preview/side_scroll.hpp"

namespace quillora_desk::preview {

using markdown::Block;
using markdown::Span;
using markdown::Spans;

namespace {

constexpr float DISPLAY_EM = BODY_SIZE * MATH_SCALE;
// A list item's marker column and the space after it; a quote's rule and its text's inset.
constexpr float LIST_MARKER_WIDTH = 24.375f;
constexpr float LIST_TEXT_INSET = 5.625f;
constexpr float QUOTE_RULE = 4;
constexpr float QUOTE_INSET = 19;
// A table cell's padding on either side, and the narrowest a cell gets before the table is made
// wider than the column and scrolls sideways.
constexpr float TABLE_CELL_INSET = 12;
constexpr float TABLE_CELL_LEAST = 60;

// Line `i` of a block, named by its place so that scrolling may anchor the view to it whichever of
// the block's lines a frame builds.
ui::AnyElement as_line(ui::AnyElement element, std::size_t i) {
    element.data()->id = "line-" + std::to_string(i);
    return element;
}

class BlockRenderer {
  public:
    BlockRenderer(const theme::Theme& theme, BodyMetrics metrics, const ImageCallback& on_image)
        : theme_(theme), metrics_(metrics), on_image_(on_image) {}

    ui::AnyElement render(const Block& block, LineRange lines) {
        lines_ = lines;
        return std::visit([&](const auto& b) { return body(b); }, block.value());
    }

  private:
    // The taken part of a block's lines, as indices.
    LineRange taken(std::size_t count) const {
        const std::size_t end = std::min(lines_.second, count);
        return {std::min(lines_.first, end), end};
    }

    LineStyle body_style(float weight = 400) const {
        LineStyle style;
        style.color = theme_.foreground;
        style.weight = weight;
        return style;
    }

    // A line whose lines are filled to the column's width less `inset`, when that is known;
    // without an inset (a table's cells, sized by their contents) they wrap in the layout.
    ui::AnyElement line(const Spans& spans, const LineStyle& style,
                        std::optional<float> inset = std::nullopt) const {
        std::optional<float> width;
        if (inset && metrics_.column_width) width = std::max(*metrics_.column_width - *inset, 0.f);
        return render_line(spans, style, theme_, metrics_, width);
    }

    ui::AnyElement body(const Block::Heading& h) {
        const HeadingType& font = heading_type(h.level);
        LineStyle style = body_style(600);
        style.family = std::string(font.family);
        style.size = font.size;
        style.line_height = font.line_height;
        return ui::div()
            .name("heading")
            .font_family(style.family)
            .text_size(font.size)
            .line_height(ui::Length(font.line_height))
            .font_weight(600)
            .child(line(h.spans, style, 0.f));
    }

    ui::AnyElement body(const Block::Paragraph& p) {
        if (!p.continued && p.lines.size() == 1 && p.lines[0].size() == 1 &&
            p.lines[0][0].kind == Span::Image) {
            const Span& image = p.lines[0][0];
            return block_image(image.url, image.text, on_image_, theme_);
        }
        ui::Div column = ui::div().name("paragraph").flex().flex_col();
        const auto [from, to] = taken(p.lines.size());
        for (std::size_t i = from; i < to; ++i)
            column.child(as_line(line(p.lines[i], body_style(), 0.f), i));
        return column;
    }

    ui::AnyElement body(const Block::List& l) {
        ui::Div column = ui::div().name("list").flex().flex_col();
        const auto [from, to] = taken(l.items.size());
        for (std::size_t i = from; i < to; ++i) {
            // Numbers wrap around like the unsigned counter they are.
            const std::string marker =
                l.ordered ? std::to_string(l.start + static_cast<std::uint64_t>(i)) + "." : "•";
            // The marker stands on the baseline of the item's first line, however tall a
            // formula makes that line.
            ui::Div row =
                ui::div().id("line-" + std::to_string(i)).flex().flex_row().items_baseline();
            if (i > 0) row.pt(ui::Length(7.5f));
            column.child(std::move(row)
                             .child(ui::div()
                                        .w(ui::Length(LIST_MARKER_WIDTH))
                                        .flex_shrink_0()
                                        .pl(ui::Length(8.f))
                                        .font_family(std::string(BODY_FONT))
                                        .text_size(BODY_SIZE)
                                        .text_color(theme_.muted_foreground)
                                        .child(ui::text(marker)))
                             .child(ui::div()
                                        .flex_1()
                                        .min_w(ui::Length(0.f))
                                        .pl(ui::Length(LIST_TEXT_INSET))
                                        .child(line(l.items[i], body_style(),
                                                    LIST_MARKER_WIDTH + LIST_TEXT_INSET))));
        }
        return column;
    }

    ui::AnyElement body(const Block::Quote& q) {
        const auto [from, to] = taken(q.lines.size());
        // The marks go on the quote's first and last lines, where the window takes them.
        std::vector<Spans> lines(q.lines.begin() + static_cast<std::ptrdiff_t>(from),
                                 q.lines.begin() + static_cast<std::ptrdiff_t>(to));
        if (from == 0 && !lines.empty() && !lines.front().empty()) {
            lines.front().front().text.insert(0, "“");
        }
        if (to == q.lines.size() && !lines.empty() && !lines.back().empty()) {
            lines.back().back().text += "”";
        }
        LineStyle style = body_style(500);
        style.italic = true;
        ui::Div column = ui::div()
                             .name("quote")
                             .flex()
                             .flex_col()
                             .border_l(QUOTE_RULE)
                             .border_color(theme_.border)
                             .pl(ui::Length(QUOTE_INSET - QUOTE_RULE));
        for (std::size_t i = 0; i < lines.size(); ++i)
            column.child(as_line(line(lines[i], style, QUOTE_INSET), from + i));
        return column;
    }

    ui::AnyElement body(const Block::Code& c) {
        std::string text;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            if (i > 0) text += '\n';
            text += c.lines[i];
        }
        ui::Div box = ui::div()
                          .name("code")
                          .w_full()
                          .rounded(6)
                          .border(1)
                          .border_color(theme_.code_block_border)
                          .bg(theme_.code_block_bg)
                          .p(ui::Length(CODE_TYPE.padding))
                          .font_family(std::string(CODE_FONT))
                          .text_size(CODE_TYPE.size)
                          .line_height(ui::Length(CODE_TYPE.line_height))
                          .text_color(theme_.code_text);
        if (text.empty()) {
            return std::move(box).child(ui::div().h(ui::Length(CODE_TYPE.reckoned_line_height)));
        }
        const std::string lang = text::to_lower(c.lang.value_or(""));
        std::vector<ui::TextRun> runs = highlight(text, lang, theme_);
        return std::move(box).child(ui::styled_text(std::move(text), std::move(runs)));
    }

    ui::AnyElement body(const Block::Math& m) {
        return display_math(m.source, FormulaForm::Block, DISPLAY_EM, theme_.foreground, theme_);
    }

    ui::AnyElement body(const Block::Rule&) {
        return ui::div().name("rule").w_full().h(ui::Length(1.f)).bg(theme_.border);
    }

    // A cell `width` px wide; without a width, one of the cells that share their row equally,
    // its text set at `share` when that is known.
    ui::AnyElement table_cell(const Spans& cell, float weight, std::optional<float> width,
                              std::optional<float> share = std::nullopt) {
        std::optional<float> text_width;
        if (const auto outer = width ? width : share)
            text_width = std::max(*outer - 2 * TABLE_CELL_INSET, 0.f);
        ui::Div box =
            ui::div()
                .min_w(ui::Length(0.f))
                .py(ui::Length(8.f))
                .px(ui::Length(TABLE_CELL_INSET))
                .child(render_line(cell, body_style(weight), theme_, metrics_, text_width));
        if (!width) return std::move(box).flex_1();
        return std::move(box).w(ui::Length(*width)).flex_shrink_0();
    }

    ui::Div table_row() const {
        return ui::div().flex().flex_row().border_b(1).border_color(theme_.border);
    }

    // A row of a table that fits the column: its cells share the width equally.
    ui::AnyElement table_row(const markdown::TableRow& cells, float weight) {
        ui::Div row = table_row();
        std::optional<float> share;
        if (metrics_.column_width && !cells.empty())
            share = *metrics_.column_width / static_cast<float>(cells.size());
        for (const Spans& cell : cells) row.child(table_cell(cell, weight, std::nullopt, share));
        return row;
    }

    // A row of a table wider than the column, `wide` px, of which [seen.first, seen.second)
    // shows or nearly: only its cells there are built, spacers stand in for the others.
    ui::AnyElement table_row(const markdown::TableRow& cells, float weight, float wide,
                             std::pair<float, float> seen) {
        ui::Div row = table_row().w(ui::Length(wide));
        if (cells.empty()) return row;
        const auto n = static_cast<float>(cells.size());
        const float width = wide / n;
        const auto first = static_cast<std::size_t>(std::clamp(seen.first / width, 0.f, n));
        const auto last = std::max(
            first, static_cast<std::size_t>(std::clamp(std::ceil(seen.second / width), 0.f, n)));
        const auto spacer = [&](std::size_t count) {
            return ui::div().flex_shrink_0().w(ui::Length(width * static_cast<float>(count)));
        };
        if (first > 0) row.child(spacer(first));
        for (std::size_t i = first; i < last; ++i) row.child(table_cell(cells[i], weight, width));
        if (last < cells.size()) row.child(spacer(cells.size() - last));
        return row;
    }

    // The header is the table's line 0, its rows the lines after it.
    ui::AnyElement body(const Block::Table& t) {
        ui::Div table = ui::div().name("table").flex().flex_col().w_full().text_size(BODY_SIZE);
        const auto [from, to] = taken(t.rows.size() + 1);
        const auto cells_of = [&](std::size_t line) -> const markdown::TableRow& {
            return line == 0 ? t.header : t.rows[line - 1];
        };
        // As wide whichever of its rows the window takes.
        std::size_t most = t.header.size();
        for (const auto& row : t.rows) most = std::max(most, row.size());
        const float column = metrics_.column_width.value_or(COLUMN_WIDTH);
        if (static_cast<float>(most) * TABLE_CELL_LEAST <= column) {
            for (std::size_t line = from; line < to; ++line)
                table.child(as_line(table_row(cells_of(line), line == 0 ? 600 : 400), line));
            return table;
        }
        // Too many columns for the column: the table scrolls sideways, and only the cells in
        // view (and a view's width on either side) are built.
        const float wide = static_cast<float>(most) * TABLE_CELL_LEAST;
        SharedSideScroll scroll = SideScrolls::shared().slot("table");
        const float x = -scroll->handle.offset().x;
        const std::pair<float, float> seen{x - column, x + 2 * column};
        for (std::size_t line = from; line < to; ++line)
            table.child(
                as_line(table_row(cells_of(line), line == 0 ? 600 : 400, wide, seen), line));
        return side_scroller(scroll, std::move(table).w(ui::Length(wide)), theme_)
            .name("table-scroller");
    }

    const theme::Theme& theme_;
    BodyMetrics metrics_;
    const ImageCallback& on_image_;
    LineRange lines_{0, WindowRange::ALL_LINES};
};

}  // namespace

ui::AnyElement block_body(const Block& block, LineRange lines, const theme::Theme& theme,
                          BodyMetrics metrics, const ImageCallback& on_image) {
    return BlockRenderer(theme, metrics, on_image).render(block, lines);
}

BodyMetrics measure_body_font(ui::TextSystem& text_system, const theme::Theme& theme) {
    ui::TextRun run;
    run.len = 1;
    run.font = ui::Font{std::string(BODY_FONT), 400, ui::FontStyle::Normal};
    run.color = theme.foreground;
    const ui::ShapedLine x = text_system.shape_line("x", BODY_SIZE, run);
    return {x.ascent(), x.descent(), &text_system, std::nullopt};
}

ui::Div in_column_text(ui::Div element, const theme::Theme& theme) {
    return std::move(element)
        .font_family(std::string(BODY_FONT))
        .text_size(BODY_SIZE)
        .line_height(ui::Length(BODY_LINE_HEIGHT))
        .text_color(theme.foreground);
}

}  // namespace quillora_desk::preview
