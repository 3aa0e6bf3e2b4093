#include "src/app/app_state.hpp"

#include <algorithm>

#include "src/base/bench_state.hpp"
#include "src/base/env.hpp"

namespace quillora_desk::app {

using editor_view::EditorEvent;
using editor_view::EditorView;

Route route_from(const std::optional<std::string>& value) {
    if (value == "auth") return Route::Auth;
    if (value == "landing") return Route::Landing;
    return Route::Editor;
}

static TextField empty_field(ui::App& cx) {
    return TextField{{}, cx.focus_handle(), 0};
}

AppState::AppState(ui::Context<AppState>& cx, bool dark_theme, std::uint8_t locale_index)
    : shared(cx, dark_theme, locale_index), auth(cx), start(std::chrono::steady_clock::now()) {
    search_field = empty_field(cx);
    username_field = empty_field(cx);
    passphrase_field = empty_field(cx);
    confirm_field = empty_field(cx);
    dialog_focus = {cx.focus_handle(), cx.focus_handle(), cx.focus_handle()};

    cx.subscribe<EditorEvent>(
        shared.workspace.editor,
        [](AppState& state, const ui::Entity<EditorView>&, const EditorEvent& event,
           ui::Context<AppState>& scx) { state.on_editor_event(event, scx); });

    if (cx.try_global<BenchState>()) {
        if (env::present("QUILLORA_BENCH_NOPREVIEW")) page.preview_open = false;
        bench_task(cx);
    }
}

void AppState::on_editor_event(const EditorEvent& event, ui::Context<AppState>& cx) {
    if (const auto* changed = std::get_if<EditorEvent::Changed>(&event.value)) {
        shared.workspace.on_text_changed(*changed, cx);
        return;
    }
    page.follow_editor_scroll(std::get<EditorEvent::Scrolled>(event.value).fraction);
}

void AppState::delete_doc(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    shared.workspace.delete_doc(index, window, cx);
    overlay.reset();
    cx.notify();
}

void AppState::go_to(Route to, ui::Context<AppState>& cx) {
    route = to;
    cx.notify();
}

void AppState::toggle_language_menu(ui::Context<AppState>& cx) {
    shared.language_menu_open = !shared.language_menu_open;
    cx.notify();
}

void AppState::toggle_dark(ui::Context<AppState>& cx) {
    shared.toggle_dark(cx);
    settings_open = false;
    cx.notify();
}

void AppState::set_locale(std::uint8_t index, ui::Context<AppState>& cx) {
    shared.set_locale(index, cx);
    settings_open = false;
    cx.notify();
}

void AppState::open_search(ui::Window& window, ui::Context<AppState>& cx) {
    search_field.text.clear();
    search_field.cursor = 0;
    search_selected = 0;
    search_scroll_.set_offset({0, 0});
    // The field takes the focus even when another of the palette's had it. Elsewhere than on the
    // editor page the palette is not drawn, and its field would take the keys from the screen's
    // own.
    if (route == Route::Editor) window.focus(search_field.focus);
    show_overlay(Overlay{Overlay::Search{}}, window, cx);
}

void AppState::ask_delete(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    show_overlay(Overlay{Overlay::ConfirmDelete{index}}, window, cx);
}

void AppState::open_e2ee(ui::Window& window, ui::Context<AppState>& cx) {
    e2ee_error.reset();
    show_overlay(Overlay{Overlay::E2ee{}}, window, cx);
}

void AppState::open_lightbox(std::string src, std::string alt, ui::Window& window,
                             ui::Context<AppState>& cx) {
    show_overlay(Overlay{Overlay::Lightbox{std::move(src), std::move(alt)}}, window, cx);
}

void AppState::open_share(ui::Window& window, ui::Context<AppState>& cx) {
    show_overlay(Overlay{Overlay::Share{}}, window, cx);
}

void AppState::toggle_settings(ui::Window&, ui::Context<AppState>& cx) {
    settings_open = !settings_open;
    cx.notify();
}

}  // namespace quillora_desk::app
