// The source editor component: the text model of editor_text.hpp as an entity of the UI layer,
// with its focus handle and the events it emits to its owner. Keys, mouse, input methods,
// soft-wrapped layout and painting build on this class.
#pragma once

#include <variant>

#include "src/editor_text.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk {

struct EditorEvent {
    // After every change of the text by the user, replace_range or undo: the whole new text.
    struct Changed {
        SharedText text;
    };
    // The scroll position as a fraction 0..1 of the scrollable height (0 when nothing scrolls).
    struct Scrolled {
        float fraction = 0;
    };
    std::variant<Changed, Scrolled> value;
};

class EditorView : public EditorText {
public:
    // Caret and anchor 0, version 0, empty history; emits nothing.
    EditorView(std::string text, ui::App& cx);

    // Replaces start..end, emits EditorEvent::Changed and asks for a redraw. Callers take the
    // undo snapshot first.
    void replace_range(std::size_t start, std::size_t end, std::string_view inserted,
                       ui::Context<EditorView>& cx);
    // Restores the newest snapshot; emits EditorEvent::Changed when there was one.
    void undo(ui::Context<EditorView>& cx);
    // snapshot(), then replace_range over the selection.
    void insert(std::string_view inserted, ui::Context<EditorView>& cx);
    // Emits EditorEvent::Scrolled for the current scroll position.
    void emit_scrolled(ui::Context<EditorView>& cx) const;

    // The laid-out height of the whole text in points, from the latest layout pass.
    float total_height() const { return total_height_; }
    // The scrollable range: the content height beyond the visible height.
    float scroll_range(float visible_height) const;

    ui::AnyElement render(ui::Window& window, ui::Context<EditorView>& cx);

    ui::FocusHandle focus_handle;

protected:
    float total_height_ = 0;
};

}  // namespace quillora_desk
