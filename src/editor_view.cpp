/*
 * Wraps the editor's text model as a UI entity. Edits and undo emit a Changed event carrying the
 * whole shared text and ask for a redraw, and scrolling emits a fraction of the scroll range.
 * render draws only the lines near the scroll position. It also sets total_height_, which
 * scroll_range and emit_scrolled read afterwards.
 */
#include "src/editor_view.hpp"

#include <algorithm>
#include <chrono>

#include "src/bench.hpp"
#include "src/globals.hpp"
#include "src/theme.hpp"

namespace quillora_desk {

EditorView::EditorView(std::string text, ui::App& cx)
    : EditorText(std::move(text)), focus_handle(cx.focus_handle()) {}

void EditorView::replace_range(std::size_t start, std::size_t end, std::string_view inserted,
                               ui::Context<EditorView>& cx) {
    // replace_text returns the new shared text, which goes out in the event.
    SharedText changed = replace_text(start, end, inserted);
    cx.emit(EditorEvent{EditorEvent::Changed{std::move(changed)}});
    cx.notify();
}

void EditorView::undo(ui::Context<EditorView>& cx) {
    // With no snapshot nothing changes, so no event is emitted and no redraw is asked for.
    if (!restore_snapshot()) return;
    cx.emit(EditorEvent{EditorEvent::Changed{shared_text()}});
    cx.notify();
}

void EditorView::insert(std::string_view inserted, ui::Context<EditorView>& cx) {
    // The snapshot comes before the replacement, so undo brings back the text as it was before
    // this insert.
    snapshot();
    replace_range(selection_start(), selection_end(), inserted, cx);
}

float EditorView::scroll_range(float visible_height) const {
    // Held at zero: a text shorter than the view has no scroll range.
    return std::max(total_height_ - visible_height, 0.0f);
}

void EditorView::emit_scrolled(ui::Context<EditorView>& cx) const {
    const float range = scroll_range(800.0f);
    // Uses a fixed visible height of 800 points, not the window's; a zero range gives 0 instead of
    // a division by zero.
    cx.emit(EditorEvent{EditorEvent::Scrolled{range > 0 ? scroll_y / range : 0.0f}});
}

// A plain rendering of the text until the full editor (wrapping, colouring, caret and
// selection) replaces it: one line element per logical line.
ui::AnyElement EditorView::render(ui::Window& window, ui::Context<EditorView>& cx) {
    constexpr float LINE_HEIGHT = 24.0f;
    constexpr float PADDING = 32.0f;
    total_height_ = static_cast<float>(line_count()) * LINE_HEIGHT + 2 * PADDING;
    const ui::Size viewport = window.viewport_size();
    // With scroll_y 100 and a 600-point viewport, first is (100 - 32) / 24 = 2 and shown is 600 /
    // 24 + 2 = 27 lines.
    const auto first = static_cast<std::size_t>(std::max(scroll_y - PADDING, 0.0f) / LINE_HEIGHT);
    const auto shown = static_cast<std::size_t>(viewport.height / LINE_HEIGHT) + 2;

    const auto* global = cx.try_global<ThemeGlobal>();
    const Theme theme = global ? global->theme : Theme::light();
    // The top padding shrinks as scroll_y grows and is gone from 32 points on; further scrolling
    // skips whole lines through first.
    auto column = ui::div().flex().flex_col().px(PADDING).pt(PADDING - std::min(scroll_y, PADDING));
    std::size_t line = 0, pos = 0;
    const std::string& all = text();
    // The <= lets an empty text, or one ending in a newline, show a last empty line; once pos
    // passes the end, the loop stops.
    while (pos <= all.size() && line < first + shown) {
        std::size_t end = all.find('\n', pos);
        if (end == std::string::npos) end = all.size();
        if (line >= first) {
            column.child(ui::div().h(LINE_HEIGHT).whitespace_nowrap().child(
                ui::text(all.substr(pos, end - pos))));
        }
        pos = end + 1;
        ++line;
    }
    return ui::div()
        .id("editor")
        .track_focus(focus_handle)
        .size_full()
        .overflow_hidden()
        .bg(theme.editor_bg)
        .text_color(theme.editor_text)
        .font_family("Menlo")
        .text_size(15)
        .child(std::move(column))
        .child(ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                          [](ui::Bounds, ui::Window&, ui::App& app) {
                              // The paint callback records a paint time when a BenchState global
                              // exists.
                              if (auto* bench = app.try_global<BenchState>()) {
                                  bench->sample_paint(std::chrono::steady_clock::now());
                              }
                          })
                   .absolute()
                   .size_full());
}

}  // namespace quillora_desk
