/*
 * Builds the layer drawn over the editor page. An open menu comes with a backdrop that has no fill
 * and closes the menu when clicked. The one dialog is wrapped in an element that tracks the
 * dialog's frame focus and sends its key presses to AppState::on_overlay_key. dialog_view picks
 * the renderer from the Overlay alternative. The menus are added before the dialog, so the dialog
 * is drawn above them.
 */
#include "src/app/overlays.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/delete_dialog.hpp"
#include "src/app/lightbox.hpp"
#include "src/app/settings_menu.hpp"
#include "src/app/toolbar_layout.hpp"
#include "src/app/view_context.hpp"

namespace quillora_desk::app {

namespace {

// The search palette, share dialog, encryption dialog and delete confirmation get the focused
// handle, and the last three also get the shared dialog_focus buttons. Any alternative not tested
// above reaches the std::get for Lightbox.
ui::AnyElement dialog_view(OverlayState& overlays, const Overlay& shown,
                           const std::optional<ui::FocusHandle>& focused, const ViewContext& view) {
    const DialogFocus& buttons = overlays.dialog_focus;
    if (shown.is<Overlay::Search>()) return render_search_palette(overlays.search, focused, view);
    if (shown.is<Overlay::Switcher>()) return render_switcher(overlays.switcher, view);
    if (shown.is<Overlay::Share>()) {
        return render_share_dialog(overlays.share, buttons, focused, view);
    }
    if (shown.is<Overlay::E2ee>()) return render_e2ee_dialog(overlays.e2ee, buttons, focused, view);
    if (const auto* confirm = std::get_if<Overlay::ConfirmDelete>(&shown.value)) {
        return render_delete_dialog(*confirm, buttons, focused, view);
    }
    return render_lightbox(std::get<Overlay::Lightbox>(shown.value), view);
}

}  // namespace

// Each of dialog_focus's three handles is a new handle created from the app.
OverlayState::OverlayState(ui::App& cx)
    : search(cx),
      share(cx),
      e2ee(cx),
      dialog_focus{cx.focus_handle(), cx.focus_handle(), cx.focus_handle()} {}

namespace {

// Covers the window without a fill, beneath an open menu: a click beside the menu closes it.
ui::Div menu_backdrop(std::string id, const ViewContext& view) {
    return ui::div()
        .id(std::move(id))
        .absolute()
        .inset_0()
        .on_click(view.cx.listener(
            [](AppState& s, const ui::ClickEvent&, ui::Window&, ui::Context<AppState>& c) {
                // Both flags are cleared, so the same backdrop serves whichever menu is open.
                s.overlays.settings_open = false;
                s.overlays.toolbar_menu_open = false;
                c.notify();
            }))
        .child(ui::div().size_full());
}

// The toolbar's menu opens under its overflow button, and stays inside the window.
ui::Div toolbar_menu(const EditorPageState& page, std::optional<MenuEntry> highlighted,
                     const ViewContext& view) {
    const float window_width = view.shared.viewport.width;
    // overflow_left is the overflow button's offset within the toolbar, which starts at
    // toolbar_left().
    const ToolbarFit fit = toolbar_fit(page.toolbar_width(window_width));
    // From the button's left edge, or from its right edge back where that would cross the
    // window's.
    const float button = page.toolbar_left() + fit.overflow_left;
    // When a menu starting at the button would pass the window's right edge less MENU_MARGIN, the
    // menu's right edge is aligned with the button's right edge instead. The max with 0 keeps it
    // from starting left of the window.
    const float left = button + MENU_WIDTH <= window_width - MENU_MARGIN
                           ? button
                           : std::max(button + TOOL_BUTTON_SIZE - MENU_WIDTH, 0.0f);
    const bool on_button = highlighted && highlighted->kind == MenuEntry::Kind::ToolbarButton;
    // The highlight counts every toolbar button, but the menu lists only those from fit.shown on.
    // For example, with 5 shown and index 7 highlighted, the menu row is 2.
    const std::optional<std::size_t> row =
        on_button ? std::optional(highlighted->index - fit.shown) : std::nullopt;
    return render_toolbar_menu(view, left, fit.shown, row);
}

}  // namespace

ui::AnyElement render_overlays(OverlayState& overlays, const EditorPageState& page,
                               std::optional<MenuEntry> highlighted, const ViewContext& view) {
    // Read once here and handed to each dialog renderer.
    const std::optional<ui::FocusHandle> focused = view.window.focused();
    // Neither the layer nor its first child takes clicks: the page beneath gets them.
    ui::Div layer = ui::div().name("overlays").absolute().inset_0().child(ui::div().size_full());
    // The settings menu is checked first, so when both flags are set only the settings menu is
    // drawn.
    if (overlays.settings_open) {
        layer.child(menu_backdrop("e21", view));
        layer.child(holding_menu_keys(render_settings_menu(view, highlighted), view));
    } else if (overlays.toolbar_menu_open) {
        layer.child(menu_backdrop("toolbar-menu-backdrop", view));
        layer.child(holding_menu_keys(toolbar_menu(page, highlighted, view), view));
    }
    if (overlays.dialog) {
        // Keys from the dialog's controls, or from the dialog itself when it has none.
        layer.child(ui::div()
                        .name("dialog-keys")
                        .absolute()
                        .inset_0()
                        .track_focus(overlays.dialog_focus.frame)
                        .on_key_down(view.cx.listener(
                            [](AppState& s, const ui::KeyDownEvent& e, ui::Window& w,
                               ui::Context<AppState>& c) { s.on_overlay_key(e, w, c); }))
                        .child(dialog_view(overlays, *overlays.dialog, focused, view)));
    }
    return layer;
}

}  // namespace quillora_desk::app
