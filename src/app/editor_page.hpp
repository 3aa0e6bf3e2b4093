// The editor page: the sidebar with the documents and the search box, and a main column with the
// toolbar, the notices about the store, the editor and preview panes side by side, and the
// status bar. The dialogs its buttons open are drawn over it (overlays.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/app/preview_blocks.hpp"
#include "src/base/text_counts.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::preview {
class PreviewState;
}  // namespace quillora_desk::preview

namespace quillora_desk::app {

class AppState;
struct ViewContext;

struct EditorPageState {
    EditorPageState();

    bool sidebar_open = true;
    bool preview_open = true;
    // The full-window preview: the preview alone below the toolbar. Escape or its button again
    // ends it.
    bool fullscreen = false;
    // The sidebar's document list, which builds only the rows in view.
    ui::ScrollHandle sidebar_scroll;
    ui::ScrollHandle preview_scroll;
    // The editor's last scroll fraction, which the preview follows.
    float scroll_ratio = 0;
    PreviewBlocks blocks;
    // What the preview keeps from frame to frame; held here alone, reached by what outlives a
    // frame through weak handles.
    std::shared_ptr<preview::PreviewState> preview_state;
    // The status bar's counts, carried from frame to frame, and the editor's version they are of.
    text::TextCounter status_counter;
    std::uint64_t status_version = 0;

    // Whether the sidebar is drawn: open, and not under the full-window preview.
    [[nodiscard]] bool sidebar_shown() const { return sidebar_open && !fullscreen; }
    // The toggle's choice, which stands until the window's width next crosses the point where
    // the sidebar gives way.
    void set_sidebar_open(bool open);
    // On every frame, for the window's width: where the panes beside the sidebar would be
    // narrower than MIN_PANE_WIDTH, the sidebar gives way as its toggle hides it; once they fit
    // again, a sidebar that gave way comes back.
    void fit_window(float width);
    // The width of the preview's pane in a window that wide, as the page lays it out: beside the
    // editor, half of what the sidebar and the divider leave; in the full window, all of it. The
    // preview fills its lines to it as it builds them.
    [[nodiscard]] float preview_pane_width(float window_width) const;
    // The toolbar's row: its left edge in the window, and its width in a window that wide.
    [[nodiscard]] float toolbar_left() const;
    [[nodiscard]] float toolbar_width(float window_width) const {
        return window_width - toolbar_left();
    }

    // The full-window button: the preview alone, or beside the editor again, at the same place
    // of the document.
    void toggle_fullscreen(ui::Context<AppState>& cx);
    // Where the preview stood when the full window opened or closed, as a fraction of its
    // scrollable height, kept until the preview has been laid out at its new width.
    struct PreviewPlace {
        float fraction = 0;
        float width = 0;
    };
    std::optional<PreviewPlace> preview_place;
    // The preview at its new width goes back to the place kept.
    void restore_preview_place();

    // The editor scrolled to `fraction` of its range: the preview shows the same fraction of its
    // content, by the largest offset its scroll handle last measured.
    void follow_editor_scroll(float fraction);
    // Has the page drawn again whenever a long formula of the preview has been typeset in the
    // background: the formula cache's thread posts the redraw to the loop. Called once, by the
    // state that holds the page.
    void redraw_when_formulas_are_typeset(ui::Context<AppState>& cx);

  private:
    // The sidebar was hidden to make room, not by the toggle.
    bool sidebar_gave_way_ = false;
    // Whether the panes fitted beside the sidebar at the last frame.
    std::optional<bool> panes_fitted_;
};

ui::AnyElement render_editor_page(EditorPageState& page, const ViewContext& view);

// What the page is made of, each in a file of its own.
ui::AnyElement render_sidebar(const EditorPageState& page, const ViewContext& view);
ui::AnyElement render_toolbar(const EditorPageState& page, const ViewContext& view);
// The menu of the toolbar's buttons after the first `shown` (those its row had no room for), its
// left edge at `left` in the window, with the keyboard's highlight on row `highlighted`.
ui::Div render_toolbar_menu(const ViewContext& view, float left, std::size_t shown,
                            std::optional<std::size_t> highlighted);
// What toolbar button `index` does (the formatting buttons in their order, then the image
// button), from the menu of those the row had no room for.
void run_toolbar_button(std::size_t index, AppState& s, ui::Window& window,
                        ui::Context<AppState>& cx);
ui::AnyElement render_panes(EditorPageState& page, const ViewContext& view);
// The preview's pane with its full-window button: beside the editor, or alone in the full window.
ui::AnyElement render_preview_pane(EditorPageState& page, const ViewContext& view);
ui::AnyElement render_status_bar(EditorPageState& page, const ViewContext& view);
// The notices about the store (store_notices.hpp), one row each; nothing when there is none.
std::optional<ui::AnyElement> render_store_notices(const ViewContext& view);

// The square icon button of the toolbar and the sidebar's header: a hover highlight, a tooltip
// while hovered, and `action` on a click.
using ToolAction = void (*)(AppState&, ui::Window&, ui::Context<AppState>&);
ui::AnyElement tool_button(const ViewContext& view, std::string hover_name, std::string icon,
                           std::string tooltip, ToolAction action);

}  // namespace quillora_desk::app
