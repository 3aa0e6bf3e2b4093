#include "src/app/dialog_controls.hpp"

#include <memory>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/app/view_context.hpp"

namespace quillora_desk::app {

ui::AnyElement dialog_action(std::string id, std::string label, bool primary,
                             const ui::FocusHandle& handle,
                             const std::optional<ui::FocusHandle>& focused, DialogAction action,
                             const ViewContext& view) {
    auto run = std::make_shared<const DialogAction>(std::move(action));
    return frames::dialog_button(std::move(id), std::move(label), view.theme, primary,
                                 focused && *focused == handle)
        .track_focus(handle)
        .on_click(view.cx.listener([run](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                         ui::Context<AppState>& c) { (*run)(s, w, c); }))
        .on_key_down(view.cx.listener(
            [run](AppState& s, const ui::KeyDownEvent& e, ui::Window& w, ui::Context<AppState>& c) {
                if (e.keystroke.key != "enter") return;
                w.stop_propagation();
                (*run)(s, w, c);
            }));
}

ui::Div closing_backdrop(std::string id, const ViewContext& view) {
    return frames::backdrop(view.shared.dark)
        .id(std::move(id))
        .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                      ui::Context<AppState>& c) { s.close_overlay(w, c); }))
        .child(ui::div().size_full());
}

}  // namespace quillora_desk::app
