// The preview pane: the document's blocks as one element tree, a centred column at most 600 px
// wide in a vertical scroller. Long documents render only the blocks near the visible part and
// stand spacers in for the rest, sized from height estimates.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/markdown.hpp"
#include "src/math.hpp"
#include "src/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::preview {

using markdown::Block;
using markdown::Blocks;
using markdown::SharedBlocks;
using markdown::Span;
using markdown::Spans;

// Called with an image's source and alternative text when a block image is clicked.
using ImageCallback = std::shared_ptr<const std::function<void(
    const std::string& url, const std::string& alt, ui::Window& window, ui::App& app)>>;

// The editor's scroll fraction (0..1) and the height the preview is seen in, in px.
struct Windowing {
    float fraction = 0;
    float visible_height = 0;
};

inline constexpr std::string_view BODY_FONT = "Source Serif 4";
inline constexpr std::string_view CODE_FONT = "JetBrains Mono";
inline constexpr float BODY_SIZE = 15;
inline constexpr float BODY_LINE_HEIGHT = 27;
inline constexpr float COLUMN_WIDTH = 600;
// Formulas are set a little larger than the text around them.
inline constexpr float MATH_SCALE = 1.21f;
// Documents of more blocks than this render only the blocks near the visible part.
inline constexpr std::size_t WINDOWING_THRESHOLD = 400;
inline constexpr float OVERSCAN = 300;

// The scroller is bound to `scroll`, whose offset the workspace sets to follow the editor. The
// list is shared, not copied: the page hands over its cached parse on every frame, and the
// elements keep nothing of it beyond the frame.
ui::AnyElement render_blocks(SharedBlocks blocks, const Theme& theme, ui::TextSystem& text_system,
                             ImageCallback on_image, const ui::ScrollHandle& scroll,
                             std::optional<Windowing> windowing);

// --- placement, without fonts or formulas

struct Margins {
    float top = 0;
    float bottom = 0;
};
Margins block_margins(const Block& block);

// The space above block `index` when `previous` was the block rendered before it (none for the
// first block of the document or of a window): the larger of the two margins that meet.
float block_gap(const Block& block, const Block* previous);

// The estimated rendered height in px, margins included.
float estimate_height(const Block& block);

// The blocks to build: [first, last), with spacers standing in for the rest.
struct WindowRange {
    std::size_t first = 0;
    std::size_t last = 0;
    float top_spacer = 0;
    float bottom_spacer = 0;
};
WindowRange window_range(const Blocks& blocks, std::optional<Windowing> windowing);
// The same for a shared list, whose estimates are kept while the list lives.
WindowRange window_range(const SharedBlocks& blocks, std::optional<Windowing> windowing);

// --- lines, runs and leaves

struct LineStyle {
    std::string family = std::string(BODY_FONT);
    ui::Hsla color;
    bool italic = false;
    float size = BODY_SIZE;
    float line_height = BODY_LINE_HEIGHT;
    float weight = 400;
};

// The body font's ascent and descent at 15 px: inline formulas sit on its baseline.
struct BodyMetrics {
    float ascent = 0;
    float descent = 0;
    // Measures the spaces that end a text piece of a wrapping row; none leaves them out.
    ui::TextSystem* text_system = nullptr;
};

// One line of spans: a styled text, or a wrapping row of text pieces, formula canvases and
// image chips when the line holds formulas or images.
ui::AnyElement render_line(const Spans& spans, const LineStyle& style, const Theme& theme,
                           BodyMetrics metrics);

// The spans' texts joined, with one run per non-empty span.
std::pair<std::string, std::vector<ui::TextRun>> runs_for(const Spans& spans,
                                                          const LineStyle& style,
                                                          const Theme& theme);

// A clickable image centred in a full-width row.
ui::AnyElement block_image(const std::string& url, const std::string& alt, ImageCallback on_image);

// A canvas `size` big that paints `formula` in `color` at `em` px per em, its top-left corner
// `offset_y` px below the canvas's top.
ui::AnyElement formula_canvas(std::shared_ptr<const math::Formula> formula, ui::Size size, float em,
                              float offset_y, ui::Hsla color);

}  // namespace quillora_desk::preview
