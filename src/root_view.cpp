// The root view's content by route, and the window-level shortcuts.
#include "src/app.hpp"
#include "src/utf8.hpp"

namespace quillora_desk {

namespace {

bool is_one_character(std::string_view key) {
    return !key.empty() && utf8::sequence_length(key, 0) == key.size();
}

}  // namespace

ui::AnyElement AppState::render_route(ui::Window& window, ui::Context<AppState>& cx) {
    switch (route) {
        case Route::Landing:
            return render_placeholder_page(cx);
        // The sign-in screen and the dialogs over the editor page are drawn by their own
        // builders; until those exist these layers stay empty.
        case Route::Auth:
            return ui::div().size_full();
        case Route::Editor:
            break;
    }
    return ui::div()
        .size_full()
        .relative()
        .child(render_editor_page(window, cx))
        .child(ui::div().absolute().top(ui::Length(0.f)).left(ui::Length(0.f)).name("overlays"));
}

// Runs after the focused element's own key handlers; never stops a key.
void AppState::on_key_down(const ui::KeyDownEvent& event, ui::Window& window,
                           ui::Context<AppState>& cx) {
    const std::string& key = event.keystroke.key;
    const ui::Modifiers& m = event.keystroke.modifiers;
    const bool one_character = is_one_character(key);
    if (m.secondary() && one_character) {
        if (key == "k" || key == "p") {
            open_search(window, cx);
            return;
        }
        if (key == "s") {
            save_all(cx);
            return;
        }
        if (!m.alt) return;
    }
    if (m.alt && one_character) {
        if (key == "n") create_doc(window, cx);
        return;
    }
    if (m.alt && key == "tab") {
        if (docs.size() >= 2) {
            overlay = Overlay{Overlay::Switcher{}};
            switcher_selected = m.shift ? docs.size() - 1 : 1;
            cx.notify();
        }
        return;
    }
    if (key == "escape") {
        overlay.reset();
        lang_menu_open = false;
        settings_open = false;
        fullscreen = false;
        cx.notify();
    }
}

}  // namespace quillora_desk
