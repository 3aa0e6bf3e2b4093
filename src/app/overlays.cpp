// The layer over the editor page: the settings menu while it is open, then the one dialog
// above it; and the handlers that close them.
#include <memory>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/theme/theme.hpp"

namespace quillora_desk::app {

ui::AnyElement AppState::render_overlays(const std::optional<ui::FocusHandle>& focused,
                                         const ViewContext& view) {
    ui::Context<AppState>& cx = view.cx;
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
    if (overlay) {
        // Keys from the dialog's controls, or from the dialog itself when it has none.
        layer.child(ui::div()
                        .name("dialog-keys")
                        .absolute()
                        .inset_0()
                        .track_focus(dialog_focus.frame)
                        .on_key_down(cx.listener(
                            [](AppState& s, const ui::KeyDownEvent& e, ui::Window& w,
                               ui::Context<AppState>& c) { s.on_overlay_key(e, w, c); }))
                        .child(render_overlay(*overlay, focused, view)));
    }
    return layer;
}

ui::AnyElement AppState::dialog_action(std::string id, std::string label, bool primary,
                                       const ui::FocusHandle& handle,
                                       const std::optional<ui::FocusHandle>& focused,
                                       DialogAction action, ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    auto run = std::make_shared<const DialogAction>(std::move(action));
    return frames::dialog_button(std::move(id), std::move(label), theme, primary,
                                 focused && *focused == handle)
        .track_focus(handle)
        .on_click(cx.listener([run](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                    ui::Context<AppState>& c) { (*run)(s, w, c); }))
        .on_key_down(cx.listener(
            [run](AppState& s, const ui::KeyDownEvent& e, ui::Window& w, ui::Context<AppState>& c) {
                if (e.keystroke.key != "enter") return;
                w.stop_propagation();
                (*run)(s, w, c);
            }));
}

ui::AnyElement AppState::render_overlay(const Overlay& shown,
                                        const std::optional<ui::FocusHandle>& focused,
                                        const ViewContext& view) {
    ui::Context<AppState>& cx = view.cx;
    if (shown.is<Overlay::Search>()) return render_search(focused, view);
    if (shown.is<Overlay::Switcher>()) return render_switcher(cx);
    if (shown.is<Overlay::Share>()) return render_share(focused, view);
    if (shown.is<Overlay::E2ee>()) return render_e2ee(focused, view);
    if (const auto* confirm = std::get_if<Overlay::ConfirmDelete>(&shown.value)) {
        return render_delete(confirm->index, focused, cx);
    }
    return render_lightbox(std::get<Overlay::Lightbox>(shown.value), cx);
}

void AppState::close_overlay(ui::Window& window, ui::Context<AppState>& cx) {
    // A dialog's field may have had the focus: it goes back to the editor, which is drawn
    // again in its place.
    const bool was_shown = overlay && route == Route::Editor;
    overlay.reset();
    if (was_shown) shared.workspace.focus_editor(window, cx);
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
