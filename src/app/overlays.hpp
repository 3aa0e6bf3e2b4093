// The layer over the editor page: the settings menu while it is open, then the one dialog above
// it. While a dialog is shown it holds the keyboard: its fields take what is typed, Tab and
// Shift+Tab go round its controls, Enter works the focused button and Escape closes it
// (dialog_keys.cpp).
#pragma once

#include <optional>
#include <vector>

#include "src/app/dialog_controls.hpp"
#include "src/app/e2ee_dialog.hpp"
#include "src/app/menu_keys.hpp"
#include "src/app/search_palette.hpp"
#include "src/app/share_dialog.hpp"
#include "src/app/state_types.hpp"
#include "src/app/switcher.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct SharedState;
struct ViewContext;

struct OverlayState {
    explicit OverlayState(ui::App& cx);

    // The one dialog; none while absent.
    std::optional<Overlay> dialog;
    bool settings_open = false;
    // The toolbar's menu of the buttons its row had no room for.
    bool toolbar_menu_open = false;
    // The dialogs' own states; the delete confirmation and the lightbox carry theirs in `dialog`.
    SearchPaletteState search;
    SwitcherState switcher;
    ShareDialogState share;
    E2eeDialogState e2ee;
    DialogFocus dialog_focus;

    // The shown dialog's controls in Tab order; none for the switcher and the lightbox.
    [[nodiscard]] std::vector<ui::FocusHandle> controls(const SharedState& shared) const;
    // Gives the focus to the shown dialog's first control (or the dialog itself) unless it
    // already lies in the dialog; nothing without a dialog.
    void keep_focus(ui::Window& window, const SharedState& shared) const;
};

struct EditorPageState;

// The menus over the page, where the page's layout puts them, with the keyboard's highlight on
// `highlighted`, and the dialog over them.
ui::AnyElement render_overlays(OverlayState& overlays, const EditorPageState& page,
                               std::optional<MenuEntry> highlighted, const ViewContext& view);

}  // namespace quillora_desk::app
