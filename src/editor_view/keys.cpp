// The editor's keys: caret movement and selection, editing keys, clipboard and undo.
#include <algorithm>

#include "morva-types/src/utf8.hpp"
#include "src/editor_view/editor_view.hpp"
#include "src/editor_view/paint.hpp"

namespace quillora_desk::editor_view {

namespace {

std::size_t previous_boundary(std::string_view text, std::size_t pos) {
    if (pos == 0) return 0;
    return morva_types::utf8::floor_boundary(text, std::min(pos, text.size()) - 1);
}

std::size_t next_boundary(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    return pos + morva_types::utf8::decode(text, pos).len;
}

}  // namespace

bool EditorView::apply_key(const ui::Keystroke& key, ui::Context<EditorView>& cx) {
    const std::string& name = key.key;
    const ui::Modifiers& m = key.modifiers;
    const auto move_to = [&](std::size_t position) {
        cursor = position;
        if (!m.shift) anchor = cursor;
    };
    const auto erase = [&](std::size_t from, std::size_t to) {
        if (from >= to) return;
        snapshot();
        replace_range(from, to, "", cx);
    };
    const bool has_selection = cursor != anchor;

    if (name == "left") {
        move_to(previous_boundary(text(), cursor));
    } else if (name == "right") {
        move_to(next_boundary(text(), cursor));
    } else if (name == "up" || name == "down") {
        move_vertical(name == "down", m.shift, cx);
    } else if (name == "home") {
        move_to(line_bounds(cursor).first);
    } else if (name == "end") {
        move_to(line_bounds(cursor).second);
    } else if (name == "backspace") {
        if (has_selection) {
            erase(selection_start(), selection_end());
        } else {
            erase(previous_boundary(text(), cursor), cursor);
        }
    } else if (name == "delete") {
        if (has_selection) {
            erase(selection_start(), selection_end());
        } else {
            erase(cursor, next_boundary(text(), cursor));
        }
    } else if (name == "enter") {
        insert("\n", cx);
    } else if (name == "tab") {
        insert("  ", cx);
    } else if (name == "escape") {
        anchor = cursor;
    } else if (name == "a" && m.secondary()) {
        anchor = 0;
        cursor = text().size();
    } else if ((name == "c" || name == "x") && m.secondary()) {
        if (!has_selection) return true;
        const std::size_t from = selection_start(), to = selection_end();
        cx.write_to_clipboard(ui::ClipboardItem::from_text(text().substr(from, to - from)));
        if (name == "x") erase(from, to);
    } else if (name == "v" && m.secondary()) {
        const std::optional<ui::ClipboardItem> item = cx.read_from_clipboard();
        const std::optional<std::string> pasted = item ? item->text() : std::nullopt;
        if (pasted) insert(*pasted, cx);
    } else if (name == "z" && m.secondary()) {
        if (!m.shift) undo(cx);
    } else if (key.key_char && !key.key_char->empty() && !m.secondary() && !m.alt) {
        insert(*key.key_char, cx);
    } else {
        return false;
    }
    return true;
}

void EditorView::on_key_down(const ui::KeyDownEvent& event, ui::Window& window,
                             ui::Context<EditorView>& cx) {
    // A key the editor acted on is marked handled, so that its text does not reach the
    // text-input bridge as well; propagation goes on for the window's shortcuts.
    if (apply_key(event.keystroke, cx) || event.keystroke.modifiers.secondary()) {
        window.prevent_default();
    }
    keep_caret_in_view(window, cx);
    cx.notify();
}

void EditorView::keep_caret_in_view(const ui::Window& window, const ui::App& app) {
    // Without a layout pass yet there is nothing painted to keep the caret in.
    const std::optional<ui::Bounds> bounds = *last_bounds;
    if (!bounds) return;
    const float h = visible_height(window);
    const theme::Theme theme = current_theme(app);
    // The layout is brought up to date with the key's own edit first. Scrolling far wraps on
    // shaped text what comes near the view, which may move the caret's line a little: a second
    // look, and seldom a third, finds it where it will be painted.
    for (int look = 0; look < 3; ++look) {
        lay_out(*bounds, app.text_system(), theme);
        const std::optional<std::size_t> index = layout->vline_containing(cursor);
        if (!index) return;
        const VLine line = layout->vlines[*index];
        float offset = scroll_y;
        if (line.y < scroll_y) {
            offset = line.y;
        } else if (line.y + line.height > scroll_y + h) {
            offset = line.y + line.height - h;
        }
        offset = std::min(std::max(offset, 0.0f), scroll_range(h));
        if (offset == scroll_y) return;
        scroll_y = offset;
    }
}

}  // namespace quillora_desk::editor_view
