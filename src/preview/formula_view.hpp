// Formulas in the preview: the canvases that paint them, inline in a line of text (in segments
// where a long one may break) or as a display of their own (scrolling sideways when wider than
// the column, with its tags flush right), and the source of one that does not parse.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/preview/formula_cache.hpp"
#include "src/preview/line.hpp"
#include "src/preview/side_scroll.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::preview {

class PreviewState;

// How a formula stands in the text: between "$" signs, between "$$" within a line, or fenced by
// lines of "$$".
enum class FormulaForm : unsigned char { Inline, InlineDisplay, Block };

// Items of a formula that a canvas paints, and where: the items [first, first + count), with
// the formula's point (0, 0) at `origin` from the canvas's top-left corner.
struct ItemRange {
    std::size_t first = 0;
    std::size_t count = 0;
    ui::Point origin;
};

// A canvas `size` big that paints the item ranges of `formula` in `color`, `em` px per em; noted
// by the canvas record of `state` (below).
ui::Canvas formula_canvas(PreviewState& state, SharedFormula formula, std::vector<ItemRange> ranges,
                          ui::Size size, float em, ui::Hsla color);

// The formulas that canvases were made for while it lives, by the blocks built for its preview,
// each with its em size: a canvas keeps what it paints to itself, and blocks built ahead of the
// view need to know which glyphs they will paint.
class CanvasRecord {
  public:
    struct Painted {
        SharedFormula formula;
        float em = 0;
    };
    explicit CanvasRecord(PreviewState& state);
    ~CanvasRecord();
    CanvasRecord(const CanvasRecord&) = delete;
    CanvasRecord& operator=(const CanvasRecord&) = delete;

    [[nodiscard]] const std::vector<Painted>& painted() const { return painted_; }
    // Called by formula_canvas.
    static void note(PreviewState& state, const SharedFormula& formula, float em);

  private:
    PreviewState& state_;
    CanvasRecord* outer_;
    std::vector<Painted> painted_;
};

// Where formulas go in a line of text, in px: the line's height, and its text baseline below
// the line's top, from the body font's ascent and descent.
struct InlineRoom {
    float line_height = 0;
    float baseline = 0;
    float half_leading = 0;  // above the body font's ascent, and below its descent

    static InlineRoom of(const LineStyle& style, BodyMetrics metrics);
};

// The canvases of an inline formula, on the line's baseline: one, or one for each segment of a
// formula that may break across lines. A canvas is as tall as the line, or taller by what its
// segment rises above the text or sinks below it; the leading stays around it.
std::vector<ui::AnyElement> inline_formula(PreviewState& state, const SharedFormula& formula,
                                           InlineRoom room, float em, ui::Hsla color);
// The widths of the canvases inline_formula gives, without making them.
std::vector<float> inline_segment_widths(const math::Formula& formula, float em);

// A display formula centred in the column, scrolling sideways (in `scroll`) when wider than it;
// its tag labels stand flush right, beside it where both fit and on a line below where they do
// not.
ui::AnyElement display_formula(PreviewState& state, const SharedFormula& formula, float em,
                               ui::Hsla color, const SharedSideScroll& scroll,
                               const theme::Theme& theme);

// The display formula of `source` as display_formula sets it, its source when it does not parse,
// or a placeholder while it is being typeset; in the current block's scroller for it.
ui::AnyElement display_math(PreviewState& state, std::string_view source, FormulaForm form,
                            float em, ui::Hsla color, const theme::Theme& theme);

// The source of a formula that does not parse, between its delimiters, in the code font and the
// theme's error colour: the text and its run.
std::pair<std::string, std::vector<ui::TextRun>> formula_source(std::string_view source,
                                                                FormulaForm form,
                                                                const theme::Theme& theme);

// What stands in for a formula still being typeset: the first characters of its source, between
// its delimiters, in the code font and the theme's muted colour.
std::pair<std::string, std::vector<ui::TextRun>> formula_placeholder(std::string_view source,
                                                                     FormulaForm form,
                                                                     const theme::Theme& theme);

// The element that shows such a source, with the parse error's message under it while the
// pointer is over it.
ui::AnyElement with_error_message(PreviewState& state, ui::AnyElement source,
                                  const std::string& message, const theme::Theme& theme);

// Which source of a formula that does not parse the pointer is over. The sources are numbered as
// a frame shows them.
class ErrorHover {
  public:
    void next_frame() { next_ = 0; }
    std::size_t next() { return next_++; }
    std::optional<std::size_t> hovered;

  private:
    std::size_t next_ = 0;
};

}  // namespace quillora_desk::preview
