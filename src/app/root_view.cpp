// The root view: the first-frame line, the globals of each frame, the content by route, and the
// window-level shortcuts.
#include <fmt/core.h>

#include <charconv>
#include <chrono>

#include "morva-types/src/utf8.hpp"
#include "src/app/app_state.hpp"
#include "src/app/dialog_controls.hpp"
#include "src/app/landing_page.hpp"
#include "src/base/bench_state.hpp"
#include "src/base/trace.hpp"
#include "src/theme/theme.hpp"

namespace quillora_desk::app {

namespace {

bool is_one_character(std::string_view key) {
    return !key.empty() && morva_types::utf8::sequence_length(key, 0) == key.size();
}

// A window length in its shortest form that reads back as the same 32-bit float ("1280",
// "1000.5"), as the first-frame line writes it.
std::string shortest(float value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

void write_first_frame_line(Instant start, ui::Size viewport) {
    const double ms = elapsed_ms(start, std::chrono::steady_clock::now());
    write_diagnostic(fmt::format("first_frame_ms={:.2f} viewport={}x{}\n", ms,
                                 shortest(viewport.width), shortest(viewport.height)));
}

}  // namespace

ui::AnyElement AppState::render(ui::Window& window, ui::Context<AppState>& cx) {
    shared.viewport = window.viewport_size();
    if (!first_frame) {
        first_frame = std::chrono::steady_clock::now();
        write_first_frame_line(start, shared.viewport);
    }
    if (BenchState* bench = cx.try_global<BenchState>()) {
        bench->sample_frame(std::chrono::steady_clock::now());
    }
    const ViewContext view(shared, window, cx);
    const theme::Theme& theme = view.theme;
    cx.set_global(theme::ThemeGlobal{theme});

    ui::Div root =
        ui::div()
            .id("root")
            .size_full()
            .bg(theme.background)
            .text_color(theme.foreground)
            .capture_key_down(cx.listener([](AppState& state, const ui::KeyDownEvent& event,
                                             ui::Window& w, ui::Context<AppState>& c) {
                if (!state.on_window_binding(event, w, c)) return;
                w.stop_propagation();
                w.prevent_default();
            }))
            .on_key_down(
                cx.listener([](AppState& state, const ui::KeyDownEvent& event, ui::Window& w,
                               ui::Context<AppState>& c) { state.on_key_down(event, w, c); }));
    keep_keyboard(window, cx);
    root.child(render_route(view));
    // The menus and dialogs of the editor page are drawn over it and nowhere else.
    if (route == Route::Editor) {
        root.child(render_overlays(overlays, page, highlighted_menu_entry(), view));
    }
    return root;
}

ui::AnyElement AppState::render_route(const ViewContext& view) {
    switch (route) {
        case Route::Landing:
            return render_landing(view, highlighted_menu_entry());
        case Route::Auth:
            return render_auth(auth, view);
        case Route::Editor:
            break;
    }
    return render_editor_page(page, view);
}

// Runs before any other listener of the key, which it takes when it is a shortcut: the
// editor would otherwise type Alt+Tab's Tab as two spaces.
bool AppState::on_window_binding(const ui::KeyDownEvent& event, ui::Window& window,
                                 ui::Context<AppState>& cx) {
    const std::string& key = event.keystroke.key;
    const ui::Modifiers& m = event.keystroke.modifiers;
    const bool one_character = is_one_character(key);
    if (m.secondary() && one_character) {
        if (key == "k" || key == "p") {
            open_search(window, cx);
            return true;
        }
        if (key == "s") {
            shared.workspace.save_all(cx);
            return true;
        }
        if (!m.alt) return false;
    }
    if (m.alt && one_character) {
        if (key != "n") return false;
        // Taken either way: a new document would go in behind a dialog or a menu (and move the
        // document a delete confirmation names), or behind a screen that shows none.
        if (route == Route::Editor && !overlays.dialog && menu_entries().empty()) {
            shared.workspace.create_doc(window, cx);
        }
        return true;
    }
    // Alt+Tab is the switcher's key even when there is nothing to switch to.
    if (m.alt && key == "tab") {
        if (shared.workspace.docs.size() >= 2) {
            overlays.switcher.selected = m.shift ? shared.workspace.docs.size() - 1 : 1;
            show_overlay(Overlay{Overlay::Switcher{}}, window, cx);
        }
        return true;
    }
    return false;
}

// Runs after the focused element's own key handlers; never stops a key.
void AppState::on_key_down(const ui::KeyDownEvent& event, ui::Window& window,
                           ui::Context<AppState>& cx) {
    const ui::Modifiers& m = event.keystroke.modifiers;
    // Tab and Shift+Tab go round the sign-in step's fields and buttons, as in the dialogs.
    if (route == Route::Auth && event.keystroke.key == "tab" && !m.alt && !m.secondary()) {
        if (focus_next_stop(auth.stops(), m.shift, window)) cx.notify();
        return;
    }
    if (event.keystroke.key == "escape") {
        close_overlay(window, cx);
        shared.language_menu_open = false;
        overlays.settings_open = false;
        overlays.toolbar_menu_open = false;
        if (page.fullscreen) page.toggle_fullscreen(cx);
        cx.notify();
    }
}

}  // namespace quillora_desk::app
