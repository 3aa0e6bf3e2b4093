// The source editor's soft-wrapped layout: the visual lines (the soft-wrapped lines that logical
// lines wrap into) that painting, the caret routines, the mouse and the input-method bridge all
// read, and the cache that keeps them from frame to frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "src/base/shifted_list.hpp"
#include "src/base/text_diff.hpp"
#include "src/editor_view/text_model.hpp"
#include "src/markdown/editor_spans.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/geometry.hpp"
#include "ui/src/text_system.hpp"

namespace quillora_desk::editor_view {

inline constexpr float COLUMN_WIDTH_LIMIT = 660;
inline constexpr float SIDE_MARGIN = 32;
inline constexpr float TEXT_INSET = 6;
inline constexpr float RIGHT_INSET = 2;
inline constexpr float TOP_MARGIN = 32;
inline constexpr float MIN_WRAP_WIDTH = 40;
inline constexpr float BODY_SIZE = 15;
inline constexpr float LINE_HEIGHT_FACTOR = 1.7f;
inline constexpr std::size_t SEGMENT_LIMIT = 10'000;
inline constexpr float CARET_WIDTH = 1.5f;

// Where the text column sits inside the editor element.
struct Geometry {
    float pad = 0;         // space left (and right) of the column
    float x0 = 0;          // text origin, window coordinates
    float wrap_width = 0;  // the widest a visual line may be
};

Geometry geometry(ui::Bounds bounds);

// The width's whole pixels and the text version, combined; a change of either re-wraps.
std::uint64_t cache_key(float width, std::uint64_t version);

// 21, 18 or 16.5 for headings of level 1 to 3, else the body size.
float font_size_for(std::span<const markdown::EditorSpan> spans);

// One soft-wrapped visual line of a logical line.
struct VLine {
    std::size_t line = 0;   // index of the logical line
    std::size_t start = 0;  // byte offsets into the whole text; the line break is in no visual line
    std::size_t end = 0;
    float y = 0;       // top, in content coordinates
    float height = 0;  // size × 1.7
    float size = 0;    // font size of the logical line
    // Whether the logical line lies inside a fenced code block or a display formula, which
    // decides how it is coloured.
    markdown::LineContext context = markdown::LineContext::Prose;
    // Cut by estimated advances, not yet on shaped text: a visual line far from the view. The
    // provisional visual lines of a logical line are the last ones of it; they are wrapped on
    // shaped text once they come near the view.
    bool provisional = false;

    friend bool operator==(const VLine&, const VLine&) = default;
};

// The visual lines of a layout, in text order. An edit moves the offsets and line numbers of
// every visual line after it; that move is kept pending from one index on and applied to a visual
// line as it is read, or written into the entries between where it starts and where the next edit
// needs exact entries. A keystroke then costs what it wrapped, not the tens of thousands of visual
// lines after it.
void move_vline(VLine& v, std::ptrdiff_t bytes, std::ptrdiff_t lines);
using VLines = ShiftedList<VLine, move_vline>;

// The text runs of a logical line with that line's byte range, and where each run begins.
struct LineRuns {
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<ui::TextRun> runs;
    std::vector<std::size_t> run_starts;  // filled for long lines, whose visual lines clip by them
};

// The part of the text, in content y, that is wrapped on shaped text; the rest is cut by
// estimated advances until it comes near (see VLine::provisional).
struct Reach {
    float top = 0;
    float bottom = 0;
};

// How far around the view a layout is wrapped on shaped text.
inline constexpr float REACH_MARGIN = 400;
// The reach of a view of `height` points scrolled to `scroll_y`.
Reach reach_around(float scroll_y, float height);

struct LayoutCache {
    VLines vlines;  // in text order, so also in increasing y
    std::uint64_t key = std::numeric_limits<std::uint64_t>::max();
    float total_height = 0;
    std::uint64_t version = 0;  // of the text the visual lines were made for

    // The colouring of the last long line wrapped, for the version it was made at: the next
    // edit of that line starts from it, and painting takes it rather than reading the line
    // again on every frame.
    struct LongLineSpans {
        std::uint64_t version = 0;
        std::size_t start = 0, end = 0;
        std::vector<markdown::EditorSpan> spans;
    };
    std::optional<LongLineSpans> long_line;
    // The runs painting made of it, in the palette they were made in.
    struct PaintedRuns {
        std::uint64_t version = 0;
        bool dark = false;
        LineRuns runs;
    };
    std::optional<PaintedRuns> painted_long_line;

    // The width the visual lines were wrapped at: an edit then re-wraps only the logical lines it
    // touched.
    float wrap_width = 0;
    // The widest printable ASCII character per font size (see fits_unshaped), measured once.
    std::array<std::optional<float>, 4> ascii_advance;
    // Logical lines shaped by the latest rebuild (for tests and the benchmark).
    std::size_t shaped_lines = 0;

    // Brings the visual lines up to date for an element width and a text version; nothing happens
    // when neither changed. `change` is how the text changed since the version of the visual lines:
    // without it every line is wrapped again. Given a reach, only the lines within it are
    // wrapped on shaped text and the rest provisionally, and provisional visual lines that have
    // come within it are wrapped on shaped text now: the work follows the edit and the view, not
    // the length of the text. Without one, every visual line is wrapped on shaped text.
    void update(std::string_view text, std::uint64_t version,
                std::optional<text::TextChange> change, float width, ui::TextSystem& text_system,
                const theme::Theme& theme, std::optional<Reach> reach = std::nullopt);

    // The first visual line with start ≤ offset ≤ end (the upper one at a soft-wrap boundary).
    std::optional<std::size_t> vline_containing(std::size_t offset) const;
    // The last visual line whose top is at or above content y; the first visual line above the
    // text.
    std::size_t vline_at_y(float y) const;
    // Visual lines overlapping content y range [top, bottom].
    std::pair<std::size_t, std::size_t> vlines_between(float top, float bottom) const;
};

}  // namespace quillora_desk::editor_view
