#include "src/editor_view/editor_view.hpp"

#include <algorithm>
#include <cmath>

#include "morva-types/src/utf8.hpp"
#include "src/base/text.hpp"
#include "src/editor_view/paint.hpp"

namespace quillora_desk::editor_view {

namespace utf8 = morva_types::utf8;

namespace {

std::string valid_utf8(std::string text) {
    if (utf8::is_valid(text)) return text;
    return utf8::repaired(text);
}

// A visual line shaped as it is painted, in the palette of the moment, so that the shapes (and a
// long line's runs) cached for painting serve the caret routines too.
VLineShape painted_shape(const EditorView& view, const VLine& vline, const ui::App& app) {
    LineRuns scratch;
    const LineRuns& runs =
        line_runs(*view.layout, view.version, view.text(), vline, current_theme(app), scratch);
    return shape_vline(view.text(), vline, runs, app.text_system());
}

// The offset in the whole text of the boundary nearest x (from the visual line's origin) between
// two characters as the user sees them: glyph positions from the painted shape, whatever the script
// or direction, and never inside a letter with its marks or a joined emoji.
std::size_t nearest_boundary(const VLineShape& shape, float x) {
    const ui::ShapedLine& shaped = shape.shaped;
    const std::vector<std::size_t> clusters = text::grapheme_breaks(shaped.text());
    std::size_t best = shaped.len();
    float best_distance = std::abs(x - shaped.width());
    for (const ui::ShapedGlyph& glyph : shaped.glyphs()) {
        const bool starts_cluster =
            glyph.index == 0 || std::binary_search(clusters.begin(), clusters.end(), glyph.index);
        const float distance = std::abs(x - glyph.x);
        // Half-way between two boundaries lands on the later, as a point right of a
        // character's middle does.
        if (starts_cluster && distance < best_distance) {
            best = glyph.index;
            best_distance = distance;
        }
    }
    return shape.start + best;
}

}  // namespace

EditorView::EditorView(std::string text, ui::App& cx)
    : EditorText(valid_utf8(std::move(text))),
      focus_handle(cx.focus_handle()),
      last_bounds(std::make_shared<std::optional<ui::Bounds>>()),
      layout(std::make_shared<LayoutCache>()) {}

void EditorView::set_text(std::string text) {
    EditorText::set_text(valid_utf8(std::move(text)));
}

void EditorView::replace_range(std::size_t start, std::size_t end, std::string_view inserted,
                               ui::Context<EditorView>& cx) {
    const bool memo_current = utf16_memo_.version == version;
    const text::TextChange change = utf8::is_valid(inserted)
                                        ? replace_text(start, end, inserted)
                                        : replace_text(start, end, utf8::repaired(inserted));
    // Positions before the change keep their UTF-16 offsets.
    if (memo_current && utf16_memo_.byte <= std::min(start, end)) {
        utf16_memo_.version = version;
        utf16_memo_.text = &text();
    }
    cx.emit(EditorEvent{EditorEvent::Changed{shared_text(), change}});
    cx.notify();
}

void EditorView::undo(ui::Context<EditorView>& cx) {
    const std::optional<text::TextChange> change = restore_snapshot();
    if (!change) return;
    cx.emit(EditorEvent{EditorEvent::Changed{shared_text(), *change}});
    cx.notify();
}

void EditorView::insert(std::string_view inserted, ui::Context<EditorView>& cx) {
    snapshot();
    replace_range(selection_start(), selection_end(), inserted, cx);
}

std::size_t EditorView::clamp_offset(std::size_t offset) const {
    return utf8::floor_boundary(text(), offset);
}

void EditorView::move_vertical(bool down, bool extend, const ui::App& app) {
    const VLines& lines = layout->vlines;
    if (lines.empty()) return;
    const std::size_t current = layout->vline_containing(cursor).value_or(lines.size() - 1);
    const VLineShape from = painted_shape(*this, lines[current], app);
    const std::size_t caret = std::clamp(cursor, from.start, from.start + from.shaped.len());
    const float target = from.shaped.x_for_index(caret - from.start);

    std::size_t next = current;
    if (down && current + 1 < lines.size()) ++next;
    if (!down && current > 0) --next;
    cursor = nearest_boundary(painted_shape(*this, lines[next], app), target);
    if (!extend) anchor = cursor;
}

std::size_t EditorView::index_for_point(ui::Point point, ui::Bounds bounds,
                                        const ui::App& app) const {
    const VLines& lines = layout->vlines;
    if (lines.empty()) return 0;
    const float y = point.y - bounds.origin.y + scroll_y - TOP_MARGIN;
    const VLine line = lines[layout->vline_at_y(y)];
    return nearest_boundary(painted_shape(*this, line, app), point.x - geometry(bounds).x0);
}

float EditorView::scroll_range(float visible_height) const {
    return std::max(total_height() - visible_height, 0.0f);
}

float EditorView::visible_height(const ui::Window& window) const {
    // The pane sits between the toolbar and the status bar, so the window's height would
    // overstate it and leave the last lines out of reach.
    const float height = *last_bounds ? (*last_bounds)->size.height : window.viewport_size().height;
    return std::max(height - TOP_MARGIN, 0.0f);
}

void EditorView::lay_out(ui::Bounds bounds, ui::TextSystem& text_system,
                         const theme::Theme& theme) {
    const float height = bounds.size.height;
    // Only what is near the view is wrapped on shaped text; the rest waits until it comes near.
    layout->update(text(), version, change_since(layout->version), bounds.size.width, text_system,
                   theme, reach_around(scroll_y, height));
    const float range = scroll_range(std::max(height - TOP_MARGIN, 0.0f));
    if (scroll_y <= range) return;
    scroll_y = range;
    // The view moved up to the text's end: what now comes near it is wrapped on shaped text.
    layout->update(text(), version, std::nullopt, bounds.size.width, text_system, theme,
                   reach_around(scroll_y, height));
}

void EditorView::emit_scrolled(ui::Context<EditorView>& cx) const {
    const float range = scroll_range(800.0f);
    cx.emit(EditorEvent{EditorEvent::Scrolled{range > 0 ? scroll_y / range : 0.0f}});
}

}  // namespace quillora_desk::editor_view
