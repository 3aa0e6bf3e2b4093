#include "src/editor_view/editor_view.hpp"

#include <algorithm>

#include "morva-types/src/utf8.hpp"
#include "src/base/text.hpp"

namespace quillora_desk::editor_view {

namespace utf8 = morva_types::utf8;

namespace {

std::string valid_utf8(std::string text) {
    if (utf8::is_valid(text)) return text;
    return utf8::repaired(text);
}

// Caret movement and hit testing estimate widths instead of shaping text.
float estimated_advance(char32_t cp, float size) {
    if (text::is_white_space(cp)) return size * 0.33f;
    if (cp < 0x80) return size * 0.6f;
    return size * 0.95f;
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

void EditorView::move_vertical(bool down, bool extend) {
    const std::vector<VLine>& lines = layout->vlines;
    if (lines.empty()) return;
    const std::string& all = text();
    const std::size_t current = layout->piece_containing(cursor).value_or(lines.size() - 1);

    float target = 0;
    {
        const VLine& from = lines[current];
        const std::size_t end = std::max(clamp_offset(from.start), std::min(cursor, all.size()));
        for (std::size_t pos = clamp_offset(from.start); pos < end;) {
            const utf8::Decoded decoded = utf8::decode(all, pos);
            target += estimated_advance(decoded.cp, from.size);
            pos += decoded.len;
        }
    }

    std::size_t next = current;
    if (down && current + 1 < lines.size()) ++next;
    if (!down && current > 0) --next;
    const VLine& to = lines[next];
    const std::size_t end = clamp_offset(to.end);
    std::size_t pos = std::min(clamp_offset(to.start), end);
    float x = 0;
    while (pos < end && x < target) {
        const utf8::Decoded decoded = utf8::decode(all, pos);
        x += estimated_advance(decoded.cp, to.size);
        pos += decoded.len;
    }
    cursor = std::min(pos, end);
    if (!extend) anchor = cursor;
}

std::size_t EditorView::index_for_point(ui::Point point, ui::Bounds bounds) const {
    const std::vector<VLine>& lines = layout->vlines;
    if (lines.empty()) return 0;
    const float y = point.y - bounds.origin.y + scroll_y - TOP_MARGIN;
    const VLine& line = lines[layout->piece_at_y(y)];
    const float x = point.x - bounds.origin.x - geometry(bounds).pad - TEXT_INSET;

    const std::string& all = text();
    const std::size_t end = clamp_offset(line.end);
    std::size_t pos = std::min(clamp_offset(line.start), end);
    float w = 0;
    while (pos < end) {
        const utf8::Decoded decoded = utf8::decode(all, pos);
        const float a = estimated_advance(decoded.cp, line.size);
        if (x < w + a * 0.5f) return pos;
        w += a;
        pos += decoded.len;
    }
    return end;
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

void EditorView::emit_scrolled(ui::Context<EditorView>& cx) const {
    const float range = scroll_range(800.0f);
    cx.emit(EditorEvent{EditorEvent::Scrolled{range > 0 ? scroll_y / range : 0.0f}});
}

}  // namespace quillora_desk::editor_view
