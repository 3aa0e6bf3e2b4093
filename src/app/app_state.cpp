#include "src/app/app_state.hpp"

#include <utility>

#include "src/app/delete_dialog.hpp"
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

AppState::AppState(ui::Context<AppState>& cx, bool dark_theme, std::uint8_t locale_index)
    : shared(cx, dark_theme, locale_index),
      auth(cx),
      overlays(cx),
      start(std::chrono::steady_clock::now()) {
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

void AppState::go_to(Route to, ui::Context<AppState>& cx) {
    route = to;
    cx.notify();
}

void AppState::log_out(ui::Context<AppState>& cx) {
    route = Route::Landing;
    overlays.settings_open = false;
    cx.notify();
}

void AppState::toggle_language_menu(ui::Context<AppState>& cx) {
    shared.language_menu_open = !shared.language_menu_open;
    // The landing page's menu opens without a highlight; the settings menu's keeps it on the
    // languages row, which opened the submenu.
    if (route == Route::Landing) shared.menu_keys.highlighted.reset();
    cx.notify();
}

void AppState::toggle_dark(ui::Context<AppState>& cx) {
    shared.toggle_dark(cx);
    overlays.settings_open = false;
    cx.notify();
}

void AppState::set_locale(std::uint8_t index, ui::Context<AppState>& cx) {
    shared.set_locale(index, cx);
    overlays.settings_open = false;
    cx.notify();
}

void AppState::close_overlay(ui::Window& window, ui::Context<AppState>& cx) {
    // A dialog's field may have had the focus: it goes back to the editor, which is drawn
    // again in its place.
    const bool was_shown = overlays.dialog && route == Route::Editor;
    overlays.dialog.reset();
    if (was_shown) shared.workspace.focus_editor(window, cx);
    cx.notify();
}

void AppState::open_search(ui::Window& window, ui::Context<AppState>& cx) {
    overlays.search.reset();
    // The field takes the focus even when another of the palette's had it. Elsewhere than on the
    // editor page the palette is not drawn, and its field would take the keys from the screen's
    // own.
    if (route == Route::Editor) window.focus(overlays.search.field.focus);
    show_overlay(Overlay{Overlay::Search{}}, window, cx);
}

void AppState::open_share(ui::Window& window, ui::Context<AppState>& cx) {
    show_overlay(Overlay{Overlay::Share{}}, window, cx);
}

void AppState::open_e2ee(ui::Window& window, ui::Context<AppState>& cx) {
    overlays.e2ee.error.reset();
    show_overlay(Overlay{Overlay::E2ee{}}, window, cx);
}

void AppState::ask_delete(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    const std::vector<docs::Doc>& docs = shared.workspace.docs;
    std::string id = index < docs.size() ? docs[index].id : std::string();
    show_overlay(Overlay{Overlay::ConfirmDelete{index, std::move(id)}}, window, cx);
}

void AppState::open_lightbox(std::string src, std::string alt, ui::Window& window,
                             ui::Context<AppState>& cx) {
    show_overlay(Overlay{Overlay::Lightbox{std::move(src), std::move(alt)}}, window, cx);
}

void AppState::toggle_settings(ui::Window&, ui::Context<AppState>& cx) {
    overlays.settings_open = !overlays.settings_open;
    overlays.toolbar_menu_open = false;
    shared.menu_keys.highlighted.reset();
    cx.notify();
}

void AppState::open_result(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    shared.workspace.set_active(index, window, cx);
    close_overlay(window, cx);
}

void AppState::confirm_delete(ui::Window& window, ui::Context<AppState>& cx) {
    const auto* confirm =
        overlays.dialog ? std::get_if<Overlay::ConfirmDelete>(&overlays.dialog->value) : nullptr;
    const std::optional<std::size_t> named =
        confirm ? named_document(*confirm, shared.workspace.docs) : std::nullopt;
    if (named) {
        delete_doc(*named, window, cx);
        return;
    }
    // The document is gone: nothing else is removed in its place.
    close_overlay(window, cx);
}

void AppState::delete_doc(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    shared.workspace.delete_doc(index, window, cx);
    overlays.dialog.reset();
    cx.notify();
}

}  // namespace quillora_desk::app
