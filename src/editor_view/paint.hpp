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

// The text runs of the logical line holding `piece`, with that line's byte range.
LineRuns line_runs(std::string_view text, const VLine& piece, const theme::Theme& theme);
// The same, taken from the layout's colouring of a long line when it holds the piece (and
// remembered there for the next frame); other lines are made in `scratch`.
const LineRuns& line_runs(LayoutCache& layout, std::uint64_t version, std::string_view text,
                          const VLine& piece, const theme::Theme& theme, LineRuns& scratch);

// A piece shaped as it is painted; `start` is the text offset its glyph indices count from.
struct PieceShape {
    ui::ShapedLine shaped;
    std::size_t start = 0;
};

// Offsets of a piece from an older layout are clamped to the text before slicing.
PieceShape shape_piece(std::string_view text, const VLine& piece, const LineRuns& runs,
                       ui::TextSystem& text_system);
PieceShape shape_piece(std::string_view text, const VLine& piece, const theme::Theme& theme,
                       ui::TextSystem& text_system);

// The pieces in view, from the index of the first, shaped as they are painted.
struct PiecesInView {
    std::size_t first = 0;
    std::vector<PieceShape> shapes;
};

// Records the bounds, brings the layout up to date with the text and the width, registers the
// text-input bridge while focused, and shapes the pieces in view; the paint key and the parts (a
// line each) it sets name everything painting them reads.
PiecesInView prepaint(const ui::Entity<EditorView>& editor, ui::Bounds bounds, ui::Window& window,
                      ui::App& app);
// Paints selection, text and caret of the pieces in view.
void paint(const ui::Entity<EditorView>& editor, ui::Bounds bounds, const PiecesInView& in_view,
           ui::Window& window, ui::App& app);

// The palette installed for the window; the light one before any is installed.
theme::Theme current_theme(const ui::App& app);

}  // namespace quillora_desk::editor_view
