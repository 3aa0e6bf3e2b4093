// The layer over the editor page: the settings menu while it is open, then the one dialog
// above it; and the handlers that close them.
#include <utility>

#include "src/app/app_state.hpp"

namespace quillora_desk::app {

ui::AnyElement AppState::render_overlays(const std::optional<ui::FocusHandle>& focused,
                                         ui::Context<AppState>& cx) {
    // Neither the layer nor its first child takes clicks: the page beneath gets them.
    ui::Div layer = ui::div().name("overlays").absolute().inset_0().child(ui::div().size_full());
    if (settings_open) {
        layer.child(
            ui::div()
                .id("e21")
                .absolute()
                .inset_0()
                .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                         ui::Context<AppState>& c) { s.close_settings_menu(c); }))
                .child(ui::div().size_full()));
        layer.child(render_settings_menu(cx));
    }
    if (overlay) layer.child(render_overlay(*overlay, focused, cx));
    return layer;
}

ui::AnyElement AppState::render_overlay(const Overlay& shown,
                                        const std::optional<ui::FocusHandle>& focused,
                                        ui::Context<AppState>& cx) {
    if (shown.is<Overlay::Search>()) return render_search(focused, cx);
    if (shown.is<Overlay::Switcher>()) return render_switcher(cx);
    if (shown.is<Overlay::Share>()) return render_share(focused, cx);
    if (shown.is<Overlay::E2ee>()) return render_e2ee(focused, cx);
    if (const auto* confirm = std::get_if<Overlay::ConfirmDelete>(&shown.value)) {
        return render_delete(confirm->index, cx);
    }
    return render_lightbox(std::get<Overlay::Lightbox>(shown.value), cx);
}

void AppState::close_overlay(ui::Window& window, ui::Context<AppState>& cx) {
    // A dialog's field may have had the focus: it goes back to the editor, which is drawn
    // again in its place.
    const bool was_shown = overlay && route == Route::Editor;
    overlay.reset();
    if (was_shown) focus_editor(window, cx);
    cx.notify();
}

void AppState::close_settings_menu(ui::Context<AppState>& cx) {
    settings_open = false;
    cx.notify();
}

void AppState::logout(ui::Context<AppState>& cx) {
    route = Route::Landing;
    settings_open = false;
    cx.notify();
}

}  // namespace quillora_desk::app
