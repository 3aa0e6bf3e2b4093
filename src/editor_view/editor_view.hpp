// The source editor component: the text model of text_model.hpp as an entity of the UI layer,
// with its focus handle, the events it emits to its owner, its keys, mouse and wheel handlers,
// the platform text-input bridge and its soft-wrapped, coloured painting.
//
// The editor page embeds it as a child element (`.child(editor_entity)`); the view renders one
// element that fills its parent and keeps the focus handle `focus_handle`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "src/editor_view/layout.hpp"
#include "src/editor_view/text_model.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::editor_view {

struct EditorEvent {
    // After every change of the text by the user, replace_range or undo: the new text and how
    // it differs from the text of the event before.
    struct Changed {
        SharedText text;
        text::TextChange change;
    };
    // The scroll position as a fraction 0..1 of the scrollable height (0 when nothing scrolls).
    struct Scrolled {
        float fraction = 0;
    };
    std::variant<Changed, Scrolled> value;

    const Changed* changed() const { return std::get_if<Changed>(&value); }
    const Scrolled* scrolled() const { return std::get_if<Scrolled>(&value); }
};

class EditorView : public EditorText {
  public:
    // Caret and anchor 0, version 0, empty history, an empty layout; emits nothing. Text that is
    // not valid UTF-8 is repaired (ill-formed bytes become U+FFFD), as is every text that enters.
    EditorView(std::string text, ui::App& cx);

    // --- the text
    // Replaces the whole text; emits nothing and asks for no redraw.
    void set_text(std::string text);
    // Replaces start..end, emits EditorEvent::Changed and asks for a redraw. Callers take the
    // undo snapshot first. Offsets beyond the text are clamped onto character boundaries.
    void replace_range(std::size_t start, std::size_t end, std::string_view inserted,
                       ui::Context<EditorView>& cx);
    // Restores the newest snapshot; emits EditorEvent::Changed when there was one.
    void undo(ui::Context<EditorView>& cx);
    // snapshot(), then replace_range over the selection.
    void insert(std::string_view inserted, ui::Context<EditorView>& cx);

    // --- positions, from the latest layout and the glyphs painted there (the text system of
    // `app` shapes the visual lines as painting does, and keeps them for it)
    // One visual line down or up, keeping the x at which the caret is painted; `extend` keeps
    // the anchor.
    void move_vertical(bool down, bool extend, const ui::App& app);
    // The character boundary nearest a window point, for an element with these bounds.
    std::size_t index_for_point(ui::Point point, ui::Bounds bounds, const ui::App& app) const;

    // --- scrolling
    // The laid-out height of the whole text in points, from the latest layout pass.
    float total_height() const { return layout->total_height; }
    // The scrollable range: the content height beyond the visible height.
    float scroll_range(float visible_height) const;
    // The height the text is seen in: the pane's height below the top margin, from the latest
    // layout; before the first one, the window's.
    float visible_height(const ui::Window& window) const;
    // Emits EditorEvent::Scrolled for the current position within the benchmark's fixed
    // 800-point view.
    void emit_scrolled(ui::Context<EditorView>& cx) const;
    // Brings the layout up to date with the text and the element's bounds, around the view,
    // and keeps the scroll offset within the text's height there: a re-wrap that shortens the
    // text never leaves the view below its end.
    void lay_out(ui::Bounds bounds, ui::TextSystem& text_system, const theme::Theme& theme);

    // --- input handlers, attached to the element by render
    void on_key_down(const ui::KeyDownEvent& event, ui::Window& window,
                     ui::Context<EditorView>& cx);
    void on_mouse_down(const ui::MouseDownEvent& event, ui::Window& window,
                       ui::Context<EditorView>& cx);
    void on_mouse_move(const ui::MouseMoveEvent& event, ui::Window& window,
                       ui::Context<EditorView>& cx);
    void on_mouse_up(const ui::MouseUpEvent& event, ui::Window& window,
                     ui::Context<EditorView>& cx);
    void on_scroll_wheel(const ui::ScrollWheelEvent& event, ui::Window& window,
                         ui::Context<EditorView>& cx);

    // --- the platform's text input (UTF-16 positions; see ui/src/input_handler.hpp)
    std::optional<ui::Utf16Selection> selected_text_range(ui::Window&, ui::Context<EditorView>&);
    std::optional<ui::Utf16Range> marked_text_range(ui::Window&, ui::Context<EditorView>&);
    std::optional<std::string> text_for_range(ui::Utf16Range range,
                                              std::optional<ui::Utf16Range>& adjusted, ui::Window&,
                                              ui::Context<EditorView>&);
    void replace_text_in_range(std::optional<ui::Utf16Range> range, std::string_view text,
                               ui::Window&, ui::Context<EditorView>& cx);
    void replace_and_mark_text_in_range(std::optional<ui::Utf16Range> range, std::string_view text,
                                        std::optional<ui::Utf16Range> selection, ui::Window&,
                                        ui::Context<EditorView>& cx);
    void unmark_text(ui::Window&, ui::Context<EditorView>&);
    std::optional<ui::Bounds> bounds_for_range(ui::Utf16Range range, ui::Bounds element_bounds,
                                               ui::Window& window, ui::Context<EditorView>& cx);
    std::optional<std::size_t> character_index_for_point(ui::Point point, ui::Window&,
                                                         ui::Context<EditorView>&);

    ui::AnyElement render(ui::Window& window, ui::Context<EditorView>& cx);

    ui::FocusHandle focus_handle;
    // Written by every prepaint; shared with the element's closures, which outlive no frame.
    std::shared_ptr<std::optional<ui::Bounds>> last_bounds;
    std::shared_ptr<LayoutCache> layout;
    // A mouse drag is extending the selection.
    bool is_selecting = false;

  private:
    struct Utf16Memo {
        std::uint64_t version = 0;
        const std::string* text = nullptr;
        std::size_t byte = 0;
        std::size_t units = 0;
    };
    mutable Utf16Memo utf16_memo_;

    // An offset from a layout, the platform or an input method, made safe to slice at.
    std::size_t clamp_offset(std::size_t offset) const;
    std::size_t byte_offset(std::size_t utf16_offset) const;
    std::size_t utf16_offset(std::size_t byte_offset) const;
    std::pair<std::size_t, std::size_t> input_target(std::optional<ui::Utf16Range> range) const;
    // Scrolls the caret's line into view, in the layout that holds the latest edit.
    void keep_caret_in_view(const ui::Window& window, const ui::App& app);
    // Acts on a key of the editor's table; false when the key is none of its.
    bool apply_key(const ui::Keystroke& key, ui::Context<EditorView>& cx);
};

}  // namespace quillora_desk::editor_view
