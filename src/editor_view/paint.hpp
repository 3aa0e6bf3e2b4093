// Shaping and painting of the editor's visual lines.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "src/editor_view/layout.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::editor_view {

class EditorView;

// The text runs of the logical line holding `vline`, with that line's byte range.
LineRuns line_runs(std::string_view text, const VLine& vline, const theme::Theme& theme);
// The same, taken from the layout's colouring of a long line when it holds the visual line (and
// remembered there for the next frame); other lines are made in `scratch`.
const LineRuns& line_runs(LayoutCache& layout, std::uint64_t version, std::string_view text,
                          const VLine& vline, const theme::Theme& theme, LineRuns& scratch);

// A visual line shaped as it is painted; `start` is the text offset its glyph indices count from.
struct VLineShape {
    ui::ShapedLine shaped;
    std::size_t start = 0;
};

// Offsets of a visual line from an older layout are clamped to the text before slicing.
VLineShape shape_vline(std::string_view text, const VLine& vline, const LineRuns& runs,
                       ui::TextSystem& text_system);
VLineShape shape_vline(std::string_view text, const VLine& vline, const theme::Theme& theme,
                       ui::TextSystem& text_system);

// The visual lines in view, from the index of the first, shaped as they are painted.
struct VLinesInView {
    std::size_t first = 0;
    std::vector<VLineShape> shapes;
};

// Records the bounds, brings the layout up to date with the text and the width, registers the
// text-input bridge while focused, and shapes the visual lines in view; the paint key and the
// regions (a line each) it sets name everything painting them reads.
VLinesInView prepaint(const ui::Entity<EditorView>& editor, ui::Bounds bounds, ui::Window& window,
                      ui::App& app);
// Paints selection, text and caret of the visual lines in view.
void paint(const ui::Entity<EditorView>& editor, ui::Bounds bounds, const VLinesInView& in_view,
           ui::Window& window, ui::App& app);

// The palette installed for the window; the light one before any is installed.
theme::Theme current_theme(const ui::App& app);

}  // namespace quillora_desk::editor_view
