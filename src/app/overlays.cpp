#include "src/app/overlays.hpp"

#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/delete_dialog.hpp"
#include "src/app/lightbox.hpp"
#include "src/app/settings_menu.hpp"
#include "src/app/view_context.hpp"

namespace quillora_desk::app {

namespace {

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

OverlayState::OverlayState(ui::App& cx)
    : search(cx),
      share(cx),
      e2ee(cx),
      dialog_focus{cx.focus_handle(), cx.focus_handle(), cx.focus_handle()} {}

ui::AnyElement render_overlays(OverlayState& overlays, const ViewContext& view) {
    const std::optional<ui::FocusHandle> focused = view.window.focused();
    // Neither the layer nor its first child takes clicks: the page beneath gets them.
    ui::Div layer = ui::div().name("overlays").absolute().inset_0().child(ui::div().size_full());
    if (overlays.settings_open) {
        layer.child(ui::div()
                        .id("e21")
                        .absolute()
                        .inset_0()
                        .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&,
                                                      ui::Window&, ui::Context<AppState>& c) {
                            s.overlays.settings_open = false;
                            c.notify();
                        }))
                        .child(ui::div().size_full()));
        layer.child(render_settings_menu(view));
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
