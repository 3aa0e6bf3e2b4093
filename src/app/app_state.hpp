// AppState: the root view of the window. It holds the state the screens share (shared_state.hpp)
// and the state of each screen: the sign-in screen (auth_screen.hpp), the editor page
// (editor_page.hpp) and the layer of menus and dialogs over it (overlays.hpp); the landing page
// keeps none of its own (landing_page.hpp). It draws the screen of the route with the layer over
// the editor page, takes the window's keys and the form fields' keys, and does what reaches from
// one screen into another: moving between screens, opening and closing the dialogs, and the
// choices that also close menus. What concerns one screen alone is that screen's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/app/auth_screen.hpp"
#include "src/app/editor_page.hpp"
#include "src/app/menu_keys.hpp"
#include "src/app/overlays.hpp"
#include "src/app/shared_state.hpp"
#include "src/app/state_types.hpp"
#include "src/app/view_context.hpp"
#include "src/base/clock.hpp"
#include "src/editor_view/editor_view.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

class AppState {
  public:
    // Loads the documents (or the samples), creates the editor over the first one and
    // subscribes to it; in benchmark mode also prepares the benchmark and starts its driver.
    AppState(ui::Context<AppState>& cx, bool dark, std::uint8_t locale);

    SharedState shared;
    AuthState auth;
    EditorPageState page;
    OverlayState overlays;
    Route route = Route::Editor;
    // The timing marks of the first frame.
    Instant start;
    std::optional<Instant> first_frame;

    // The root render (root_view.cpp).
    ui::AnyElement render(ui::Window& window, ui::Context<AppState>& cx);
    // The editor's events: a change goes into the workspace, a scroll moves the preview.
    void on_editor_event(const editor_view::EditorEvent& event, ui::Context<AppState>& cx);

    // --- the keys (root_view.cpp, dialog_keys.cpp)
    // The window's shortcuts, offered every key before any other listener; whether the key was
    // one of them, which no other listener then sees.
    bool on_window_binding(const ui::KeyDownEvent& event, ui::Window& window,
                           ui::Context<AppState>& cx);
    void on_key_down(const ui::KeyDownEvent& event, ui::Window& window, ui::Context<AppState>& cx);
    // Keys that reach the dialog from its controls: Tab and Shift+Tab move the focus (in the
    // switcher, the highlighted row), Enter in the switcher opens the highlighted row.
    void on_overlay_key(const ui::KeyDownEvent& event, ui::Window& window,
                        ui::Context<AppState>& cx);

    // --- the menus' keyboard (menu_keys.cpp)
    // The rows of the menu open on this screen, in the order Up and Down go through them; none
    // while no menu is open.
    [[nodiscard]] std::vector<MenuEntry> menu_entries() const;
    [[nodiscard]] std::optional<MenuEntry> highlighted_menu_entry() const;
    // Keys that reach the open menu: Up and Down move its highlight, Enter chooses.
    void on_menu_key(const ui::KeyDownEvent& event, ui::Window& window, ui::Context<AppState>& cx);
    // What a row of a menu does, clicked or chosen with Enter.
    void choose_menu_entry(MenuEntry entry, ui::Window& window, ui::Context<AppState>& cx);
    // The toolbar's overflow button: the menu of the buttons that did not fit.
    void toggle_toolbar_menu(ui::Context<AppState>& cx);
    // On every frame: the keyboard stays in the shown dialog, else in the open menu; from a menu
    // that has closed it goes back to the editor.
    void keep_keyboard(ui::Window& window, ui::Context<AppState>& cx);

    // --- the form fields of every screen (app_fields.cpp)
    // The field a kind (and for code boxes, a digit index) selects.
    TextField& field(FieldKind kind, std::size_t digit = 0);
    const TextField& field(FieldKind kind, std::size_t digit = 0) const;
    void on_field_key(FieldKind kind, std::size_t digit, const ui::KeyDownEvent& event,
                      ui::Window& window, ui::Context<AppState>& cx);
    void focus_field(FieldKind kind, std::size_t digit, ui::Window& window,
                     ui::Context<AppState>& cx);
    // Enter in a field, and the continue, enable and lock buttons.
    void submit_field(FieldKind kind, ui::Window& window, ui::Context<AppState>& cx);

    // --- between screens (app_state.cpp)
    // Shows the screen of `to` (the landing page's way in).
    void go_to(Route to, ui::Context<AppState>& cx);
    // The settings menu's logout: the landing page, the menu closed.
    void log_out(ui::Context<AppState>& cx);
    // The landing page's language button and the settings menu's languages row.
    void toggle_language_menu(ui::Context<AppState>& cx);
    // The settings' entries, which close the settings menu too.
    void toggle_dark(ui::Context<AppState>& cx);
    void set_locale(std::uint8_t index, ui::Context<AppState>& cx);

    // --- the dialogs and the settings menu over the editor page (app_state.cpp, dialog_keys.cpp)
    // Shows `shown` as the one dialog, moves the focus into it and takes any tooltip away.
    void show_overlay(Overlay shown, ui::Window& window, ui::Context<AppState>& cx);
    // Clears the dialog and gives the editor the focus back.
    void close_overlay(ui::Window& window, ui::Context<AppState>& cx);
    void open_search(ui::Window& window, ui::Context<AppState>& cx);
    void open_share(ui::Window& window, ui::Context<AppState>& cx);
    void open_e2ee(ui::Window& window, ui::Context<AppState>& cx);
    void ask_delete(std::size_t index, ui::Window& window, ui::Context<AppState>& cx);
    // The preview's image callback.
    void open_lightbox(std::string src, std::string alt, ui::Window& window,
                       ui::Context<AppState>& cx);
    void toggle_settings(ui::Window& window, ui::Context<AppState>& cx);
    // A row of the search palette or the switcher: shows that document and closes.
    void open_result(std::size_t index, ui::Window& window, ui::Context<AppState>& cx);
    // The delete confirmation's button: removes the document the dialog names, and closes.
    void confirm_delete(ui::Window& window, ui::Context<AppState>& cx);
    // Removes document `index` and closes the dialog.
    void delete_doc(std::size_t index, ui::Window& window, ui::Context<AppState>& cx);

    // The benchmark driver (benchmark mode only; bench_driver.cpp).
    void bench_task(ui::Context<AppState>& cx);

  private:
    ui::AnyElement render_route(const ViewContext& view);
};

}  // namespace quillora_desk::app
