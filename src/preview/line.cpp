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

}  // namespace

// One element of a stretch, by what the plan holds: a text (the plan's own, or texts of a line
// joined), a part of a formula, a formula's source shown for its error, or an image chip.
struct PartRef {
    enum class Kind : unsigned char { Text, Formula, Source, Chip } kind;
    const PlannedText* text = nullptr;
    const PlannedFormula* formula = nullptr;
    const PlannedImage* image = nullptr;
    std::size_t part = 0;  // of the formula
};

// A stretch of a line between two places where the line may break: a piece, or one part of a
// piece whose formula breaks.
struct StretchRef {
    std::vector<PartRef> parts;
    float room_after = 0;
    std::optional<float> width;  // with the room after, when every part's width is fixed
};

// The plan's stretches set in lines of one width, the texts a line holds one after another
// joined, so that a paragraph of CJK, which may break after every character, is a few elements
// a line rather than one a character.
struct FilledLines {
    float width = 0;
    std::deque<PlannedText> joined;
    std::vector<std::vector<StretchRef>> lines;
};

namespace {

void add_part(StretchRef& stretch, PartRef part, std::optional<float> width) {
    stretch.parts.push_back(part);
    if (stretch.width && width) {
        *stretch.width += *width;
    } else {
        stretch.width.reset();
    }
}

// The stretches of a line's pieces, in order.
std::vector<StretchRef> stretches_of(const LinePlan& plan, const LineStyle& style) {
    std::vector<StretchRef> out;
    for (const PlannedPiece& piece : plan.pieces) {
        const std::size_t first = out.size();
        out.push_back({{}, 0, 0.f});
        for (const PlannedItem& item : piece.items) {
            if (const auto* image = std::get_if<PlannedImage>(&item)) {
                add_part(out.back(), {PartRef::Kind::Chip, nullptr, nullptr, image}, std::nullopt);
            } else if (const auto* text = std::get_if<PlannedText>(&item)) {
                add_part(out.back(), {PartRef::Kind::Text, text}, text->width);
            } else if (const auto& formula = std::get<PlannedFormula>(item); formula.source) {
                add_part(out.back(), {PartRef::Kind::Source, nullptr, &formula},
                         formula.source->width);
            } else {
                const std::vector<float> widths =
                    inline_part_widths(*formula.formula, style.size * MATH_SCALE);
                for (std::size_t k = 0; k < widths.size(); ++k) {
                    if (k > 0) out.push_back({{}, 0, 0.f});
                    add_part(out.back(), {PartRef::Kind::Formula, nullptr, &formula, nullptr, k},
                             widths[k]);
                }
            }
        }
        if (out.back().parts.empty()) out.pop_back();
        if (out.size() > first) {
            out.back().room_after = piece.room_after;
            if (out.back().width) *out.back().width += piece.room_after;
        }
    }
    return out;
}

// A stretch that is one text with no room after: it joins the texts beside it.
const PlannedText* lone_text(const StretchRef& stretch) {
    if (stretch.parts.size() != 1 || stretch.room_after != 0) return nullptr;
    const PartRef& part = stretch.parts.front();
    return part.kind == PartRef::Kind::Text ? part.text : nullptr;
}

// One line of stretches, each run of lone texts in it joined into one.
std::vector<StretchRef> joined_line(std::vector<StretchRef> line, std::deque<PlannedText>& joined) {
    std::vector<StretchRef> out;
    const PlannedText* own = nullptr;  // the joined text the line's last stretch holds
    for (StretchRef& stretch : line) {
        const PlannedText* text = lone_text(stretch);
        const PlannedText* before = out.empty() ? nullptr : lone_text(out.back());
        if (!text || !before) {
            out.push_back(std::move(stretch));
            continue;
        }
        if (before != own) {
            joined.push_back(*before);
            own = &joined.back();
            out.back().parts.front().text = own;
        }
        PlannedText& into = joined.back();
        into.text += text->text;
        into.runs.insert(into.runs.end(), text->runs.begin(), text->runs.end());
        *into.width += *text->width;
        *out.back().width += *stretch.width;
    }
    return out;
}

// The stretches in lines of at most `width`, as a row wrapping between them would set them: a
// stretch goes on the line while it fits, and one wider than the line has a line of its own.
std::shared_ptr<const FilledLines> fill_lines(std::vector<StretchRef> stretches, float width) {
    auto filled = std::make_shared<FilledLines>();
    filled->width = width;
    std::vector<StretchRef> line;
    float used = 0;
    for (StretchRef& stretch : stretches) {
        if (!stretch.width) return nullptr;
        const float w = *stretch.width;
        if (!line.empty() && used + w > width) {
            filled->lines.push_back(joined_line(std::move(line), filled->joined));
            line.clear();
            used = 0;
        }
        used += w;
        line.push_back(std::move(stretch));
    }
    if (!line.empty()) filled->lines.push_back(joined_line(std::move(line), filled->joined));
    return filled;
}

// The elements of a line's planned stretches, on the line's baseline. A stretch is a styled
// text, a formula canvas or an image chip, or a row of them that never wraps. A text is given
// the size it was shaped at, its white space included: its trailing spaces would take no room of
// their own, and the layout has no need to measure it again and again as it fits the row.
class PieceRenderer {
  public:
    PieceRenderer(const LinePlan& plan, const LineStyle& style, const theme::Theme& theme)
        : plan_(plan), style_(style), theme_(theme) {}

    ui::AnyElement element_of(const StretchRef& stretch) {
        std::vector<ui::AnyElement> elements;
        for (const PartRef& part : stretch.parts) elements.push_back(part_element(part));
        ui::AnyElement element = with_room_after(joined(std::move(elements)), stretch.room_after);
        // Formulas keep their own name.
        if (element.data()->name.empty()) element.data()->name = "piece";
        return element;
    }

    ui::AnyElement line_of(const std::vector<StretchRef>& stretches) {
        ui::Div row = ui::div().flex().flex_row().items_baseline();
        for (const StretchRef& stretch : stretches) row.child(element_of(stretch));
        return row;
    }

  private:
    static ui::AnyElement joined(std::vector<ui::AnyElement> elements) {
        if (elements.size() == 1) return std::move(elements.front());
        return ui::div().flex().flex_row().items_baseline().flex_shrink_0().children(
            std::move(elements));
    }

    ui::AnyElement part_element(const PartRef& part) {
        switch (part.kind) {
            case PartRef::Kind::Text:
                return text_item(*part.text);
            case PartRef::Kind::Chip:
                return image_chip(part.image->label, theme_);
            case PartRef::Kind::Source: {
                const PlannedText& source = *part.formula->source;
                ui::AnyElement shown =
                    with_error_message(text_item(source), *part.formula->formula->error, theme_);
                // The message under the source takes no room: the source's width is the shown's.
                if (source.width) shown.data()->style.width = ui::Length(*source.width);
                return shown;
            }
            case PartRef::Kind::Formula:
                return formula_part(*part.formula, part.part);
        }
        return ui::div();
    }

    // Part `k` of a formula; its canvases are made once for the line.
    ui::AnyElement formula_part(const PlannedFormula& formula, std::size_t k) {
        auto it = std::find_if(canvases_.begin(), canvases_.end(),
                               [&](const auto& entry) { return entry.first == &formula; });
        if (it == canvases_.end()) {
            canvases_.emplace_back(
                &formula, inline_formula(formula.formula, plan_.room, style_.size * MATH_SCALE,
                                         style_.color));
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

    const LinePlan& plan_;
    const LineStyle& style_;
    const theme::Theme& theme_;
    std::vector<std::pair<const PlannedFormula*, std::vector<ui::AnyElement>>> canvases_;
};

// The plan set in lines of `width`, from the plan's own record when it was set so last.
std::shared_ptr<const FilledLines> filled(const LinePlan& plan, const LineStyle& style,
                                          float width) {
    if (!plan.filled || plan.filled->width != width)
        plan.filled = fill_lines(stretches_of(plan, style), width);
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

ui::AnyElement render_line(const Spans& spans, const LineStyle& style, const theme::Theme& theme,
                           BodyMetrics metrics, std::optional<float> width) {
    if (!needs_row(spans)) {
        auto [text, runs] = runs_for(spans, style, theme);
        return with_text_style(ui::div(), style)
            .child(ui::styled_text(std::move(text), std::move(runs)));
    }
    const SharedLinePlan plan = LinePlans::shared().get(spans, style, theme, metrics);
    PieceRenderer pieces(*plan, style, theme);
    if (width) {
        if (const std::shared_ptr<const FilledLines> lines = filled(*plan, style, *width)) {
            ui::Div column = ui::div().flex().flex_col().w_full().whitespace_nowrap();
            for (const std::vector<StretchRef>& line : lines->lines)
                column.child(pieces.line_of(line));
            return with_text_style(std::move(column), style);
        }
    }
    // The row wraps between its pieces; the pieces themselves never do. Each line of it is as
    // tall as what it holds: formulas taller than the text push it apart.
    ui::Div row = with_text_style(
        ui::div().flex().flex_row().flex_wrap().items_baseline().w_full().whitespace_nowrap(),
        style);
    for (const StretchRef& stretch : stretches_of(*plan, style))
        row.child(pieces.element_of(stretch));
    return row;
}

namespace {

// The width last seen, and the scroller of the preview it was seen in.
struct SeenWidth {
    std::weak_ptr<ui::detail::ScrollState> scroller;
    float width = 0;
};

SeenWidth& seen_width() {
    static SeenWidth seen;
    return seen;
}

}  // namespace

std::optional<float> ColumnWidth::known(const ui::ScrollHandle& scroller) {
    const SeenWidth& seen = seen_width();
    if (seen.scroller.lock() != scroller.state()) return std::nullopt;
    return seen.width;
}

ui::AnyElement ColumnWidth::probe(const ui::ScrollHandle& scroller) {
    return ui::canvas(
               [scroller](ui::Bounds bounds, ui::Window& window, ui::App&) {
                   SeenWidth& seen = seen_width();
                   if (seen.scroller.lock() == scroller.state() && seen.width == bounds.size.width)
                       return;
                   seen = {scroller.state(), bounds.size.width};
                   window.refresh();
               },
               [](ui::Bounds, ui::Window&, ui::App&) {})
        .paint_key(0)
        .name("column-width")
        .w_full()
        .h(ui::Length(0.f));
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
