// A window whose root view holds one editor, the way the editor page embeds it, and records
// what the editor emits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/editor_view/editor_view.hpp"
#include "src/editor_view/paint.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/testing/harness.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::testing {

using editor_view::EditorEvent;
using editor_view::EditorView;

// A character of four bytes and two UTF-16 units.
inline const std::string EMOJI = "\xF0\x9F\x98\x80";

struct EditorHost {
    float bar_height = 0;  // a bar above and one below the editor's pane, as on the editor page
    ui::Entity<EditorView> editor;
    std::vector<EditorEvent> events;

    EditorHost(std::string text, float bars, ui::Context<EditorHost>& cx)
        : bar_height(bars), editor(cx.new_entity<EditorView>([&](ui::Context<EditorView>& ecx) {
              return EditorView(std::move(text), ecx);
          })) {
        cx.subscribe<EditorEvent>(
            editor, [](EditorHost& host, const ui::Entity<EditorView>&, const EditorEvent& event,
                       ui::Context<EditorHost>&) { host.events.push_back(event); });
    }

    ui::AnyElement render(ui::Window&, ui::Context<EditorHost>&) {
        if (bar_height == 0) return ui::div().size_full().child(editor);
        return ui::div()
            .size_full()
            .flex_col()
            .child(ui::div().name("toolbar").h(bar_height).flex_none())
            .child(ui::div().flex_1().min_h(0.f).overflow_hidden().child(editor))
            .child(ui::div().name("status").h(bar_height).flex_none());
    }
};

// The editor fills an 800 × 600 window: the text column is 660 wide, its text starts at
// x = 76 and the first line's top at y = 32; body lines are 25.5 high and ASCII characters
// are estimated 9 wide.
class EditorWindow {
  public:
    static constexpr float X0 = 76;
    static constexpr float TOP = 32;
    static constexpr float LINE = 25.5f;
    static constexpr float CHAR = 9;

    explicit EditorWindow(std::string text, ui::Size size = {800, 600}, float bars = 0) {
        host_ = harness.open<EditorHost>(size, [&](ui::Context<EditorHost>& cx) {
            return EditorHost(std::move(text), bars, cx);
        });
        harness.window().focus(view().focus_handle);
        harness.draw(true);
    }

    ui::testing::Harness harness;

    const EditorView& view() { return host_.read(harness.app()).editor.read(harness.app()); }
    ui::Entity<EditorView> entity() { return host_.read(harness.app()).editor; }
    const std::vector<EditorEvent>& events() { return host_.read(harness.app()).events; }
    void clear_events() {
        host_.update(harness.app(), [](EditorHost& host, auto&) { host.events.clear(); });
    }

    // Runs f(EditorView&, ui::Context<EditorView>&) on the editor, then draws.
    template <class F>
    decltype(auto) update(F&& f) {
        struct Redraw {
            ui::testing::Harness& h;
            ~Redraw() { h.run_until_parked(); }
        } redraw{harness};
        return entity().update(harness.app(), std::forward<F>(f));
    }

    void set_text(std::string text, std::size_t cursor, std::size_t anchor) {
        update([&](EditorView& v, ui::Context<EditorView>& cx) {
            v.set_text(std::move(text));
            v.cursor = cursor;
            v.anchor = anchor;
            cx.notify();
        });
    }
    void select(std::size_t anchor, std::size_t cursor) {
        update([&](EditorView& v, ui::Context<EditorView>& cx) {
            v.anchor = anchor;
            v.cursor = cursor;
            cx.notify();
        });
    }

    const std::string& text() { return view().text(); }
    std::size_t cursor() { return view().cursor; }
    std::size_t anchor() { return view().anchor; }

    // Where the caret at `offset` is painted, at the middle of its visual line's height: the glyph
    // positions of the visual line shaped as painting shapes it.
    ui::Point painted_at(std::size_t offset) {
        const EditorView& v = view();
        const editor_view::VLine& vline = v.layout->vlines[*v.layout->vline_containing(offset)];
        const editor_view::VLineShape shape = editor_view::shape_vline(
            v.text(), vline, theme::Theme::light(), harness.app().text_system());
        const ui::Bounds bounds = **v.last_bounds;
        return {editor_view::geometry(bounds).x0 + shape.shaped.x_for_index(offset - shape.start),
                bounds.origin.y + TOP + vline.y - v.scroll_y + vline.height / 2};
    }

    // The middle of body line `line`, left of character `column` (at scroll 0, without bars).
    static ui::Point point(float line, float column) {
        return {X0 + column * CHAR + 1, TOP + line * LINE + LINE / 2};
    }

  private:
    ui::Entity<EditorHost> host_;
};

}  // namespace quillora_desk::testing
