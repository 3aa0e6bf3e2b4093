// One line of the preview: its spans as styled text, or as a wrapping row of words,
// formula canvases and image chips; and the block image.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "src/markdown/inline_spans.hpp"
#include "src/preview/typography.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::preview {

class PreviewState;

// Called with an image's source and alternative text when a block image is clicked.
using ImageCallback = std::shared_ptr<const std::function<void(
    const std::string& url, const std::string& alt, ui::Window& window, ui::App& app)>>;

struct LineStyle {
    std::string family = std::string(BODY_FONT);
    ui::Hsla color;
    bool italic = false;
    float size = BODY_SIZE;
    float line_height = BODY_LINE_HEIGHT;
    float weight = 400;
};

// The body font's ascent and descent at 15 px: inline formulas sit on its baseline (a heading's
// on that of the heading's own face).
struct BodyMetrics {
    float ascent = 0;
    float descent = 0;
    // Shapes the texts of a wrapping row's words to give them their sizes; without it the layout
    // measures them, and the white space after a word takes no room.
    ui::TextSystem* text_system = nullptr;
    // The width of the column the blocks stand in, as the page lays it out, when it is known.
    std::optional<float> column_width;
};

// One line of spans: a styled text, or, when the line holds formulas or images, a row of
// words (row_words.hpp) that wraps where typeset text does, each of its lines as tall as the
// tallest formula in it needs. Given the width the line has, and words whose widths are all
// known, the lines are filled here instead: each is a row of its own in which the text between
// formulas is one element, so that a paragraph of CJK, which may break after every character,
// is a few elements a line rather than one a character. Its plans and formulas are those of
// `state`.
ui::AnyElement render_line(PreviewState& state, const markdown::Spans& spans,
                           const LineStyle& style, const theme::Theme& theme, BodyMetrics metrics,
                           std::optional<float> width = std::nullopt);

// The spans' texts joined, with one run per non-empty span.
std::pair<std::string, std::vector<ui::TextRun>> runs_for(std::span<const markdown::Span> spans,
                                                          const LineStyle& style,
                                                          const theme::Theme& theme);

// A clickable image centred in a full-width row; the image's alternative text in a frame when
// its source names none of the embedded resources.
ui::AnyElement block_image(const std::string& url, const std::string& alt, ImageCallback on_image,
                           const theme::Theme& theme);

}  // namespace quillora_desk::preview
