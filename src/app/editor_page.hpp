// The editor page: the sidebar with the documents and the search box, and a main column with the
// toolbar, the notices about the store, the editor and preview panes side by side, and the
// status bar. The dialogs its buttons open are drawn over it (overlays.hpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "src/app/preview_blocks.hpp"
#include "src/base/text_counts.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

class AppState;
struct ViewContext;

struct EditorPageState {
    bool sidebar_open = true;
    bool preview_open = true;
    // The full-window preview's flag, kept for the dialogs and Escape; the page's layout does
    // not change with it.
    bool fullscreen = false;
    // The sidebar's document list, which builds only the rows in view.
    ui::ScrollHandle sidebar_scroll;
    ui::ScrollHandle preview_scroll;
    // The editor's last scroll fraction, which the preview follows.
    float scroll_ratio = 0;
    PreviewBlocks blocks;
    // The status bar's counts, carried from frame to frame, and the editor's version they are of.
    text::TextCounter status_counter;
    std::uint64_t status_version = 0;

    // The editor scrolled to `fraction` of its range: the preview shows the same fraction of its
    // content, by the largest offset its scroll handle last measured.
    void follow_editor_scroll(float fraction);
    // While the preview's long formulas are typeset in the background, looks every
    // FORMULA_POLL whether one is done, and draws the page again when it is.
    void wait_for_formulas(ui::Context<AppState>& cx);
    static constexpr std::chrono::milliseconds FORMULA_POLL{8};

  private:
    bool waiting_for_formulas_ = false;
};

ui::AnyElement render_editor_page(EditorPageState& page, const ViewContext& view);

// The page's parts, each in a file of its own.
ui::AnyElement render_sidebar(const EditorPageState& page, const ViewContext& view);
ui::AnyElement render_toolbar(const EditorPageState& page, const ViewContext& view);
ui::AnyElement render_panes(EditorPageState& page, const ViewContext& view);
ui::AnyElement render_status_bar(EditorPageState& page, const ViewContext& view);
// The notices about the store (store_notices.hpp), one row each; nothing when there is none.
std::optional<ui::AnyElement> render_store_notices(const ViewContext& view);

// The square icon button of the toolbar and the sidebar's header: a hover highlight, a tooltip
// while hovered, and `action` on a click.
using ToolAction = void (*)(AppState&, ui::Window&, ui::Context<AppState>&);
ui::AnyElement tool_button(const ViewContext& view, std::string hover_name, std::string icon,
                           std::string tooltip, ToolAction action);

}  // namespace quillora_desk::app
