// AppState: the root view of the window: the state the screens share (shared_state.hpp) and the
// rest of the interface's state. Its operations live in the files of this folder, one per part of
// the interface, as the sections below name.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/app/auth_screen.hpp"
#include "src/app/editor_page.hpp"
#include "src/app/format_action.hpp"
#include "src/app/search_index.hpp"
#include "src/app/shared_state.hpp"
#include "src/app/state_types.hpp"
#include "src/app/view_context.hpp"
#include "src/base/clock.hpp"
#include "src/base/job_thread.hpp"
#include "src/base/release_worker.hpp"
#include "src/base/text_counts.hpp"
#include "src/docs/doc.hpp"
#include "src/docs/doc_store.hpp"
#include "src/editor_view/editor_view.hpp"
#include "src/markdown/blocks.hpp"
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

    // --- screen, dialog and form fields
    Route route = Route::Editor;
    std::optional<Overlay> overlay;
    TextField search_field;
    TextField username_field;
    TextField passphrase_field;
    TextField confirm_field;
    // The keyboard's stops in a dialog besides its fields: the dialog itself, which holds the
    // focus in a dialog without controls, and the two buttons every dialog ends with.
    struct DialogFocus {
        ui::FocusHandle frame, cancel, confirm;
    };
    DialogFocus dialog_focus;
    std::optional<std::string> e2ee_error;

    // --- timing marks
    Instant start;
    std::optional<Instant> first_frame;

    std::size_t search_selected = 0;
    std::size_t switcher_selected = 0;

    // --- flags
    bool settings_open = false;
    bool published = false;

    // The field a kind (and for code boxes, a digit index) selects.
    TextField& field(FieldKind kind, std::size_t digit = 0);
    const TextField& field(FieldKind kind, std::size_t digit = 0) const;

    // --- form fields (app_fields.cpp): a field's keys, clicks and Enter
    void on_field_key(FieldKind kind, std::size_t digit, const ui::KeyDownEvent& event,
                      ui::Window& window, ui::Context<AppState>& cx);
    void focus_field(FieldKind kind, std::size_t digit, ui::Window& window,
                     ui::Context<AppState>& cx);
    // Enter in a field, and the continue, enable and lock buttons.
    void submit_field(FieldKind kind, ui::Window& window, ui::Context<AppState>& cx);

    void on_editor_event(const editor_view::EditorEvent& event, ui::Context<AppState>& cx);
    // Removes document `index` (confirmed in the delete dialog) and shows its neighbour.
    void delete_doc(std::size_t index, ui::Window& window, ui::Context<AppState>& cx);

    // --- the settings' entries, which close the menus
    void toggle_dark(ui::Context<AppState>& cx);
    void set_locale(std::uint8_t index, ui::Context<AppState>& cx);

    // --- timers (timers.cpp) and the benchmark driver (bench_driver.cpp)
    // The benchmark driver (benchmark mode only).
    void bench_task(ui::Context<AppState>& cx);

    // The root render (root_view.cpp).
    ui::AnyElement render(ui::Window& window, ui::Context<AppState>& cx);

    // --- the keyboard in the dialogs (dialog_keys.cpp). While a dialog is shown, keys go to it
    // alone: its focused control, Tab and Shift+Tab between its controls, Enter on a button.
    // Shows `shown` as the one dialog, moves the focus into it and takes any tooltip away.
    void show_overlay(Overlay shown, ui::Window& window, ui::Context<AppState>& cx);
    // The shown dialog's controls in Tab order; none for the switcher and the lightbox.
    std::vector<ui::FocusHandle> overlay_controls() const;
    // Gives the focus to the shown dialog's first control (or the dialog itself) unless it
    // already lies in the dialog; nothing off the editor page or without a dialog.
    void keep_focus_in_overlay(ui::Window& window) const;
    // Keys that reach the dialog from its controls: Tab and Shift+Tab move the focus (in the
    // switcher, the highlighted row), Enter in the switcher opens the highlighted row.
    void on_overlay_key(const ui::KeyDownEvent& event, ui::Window& window,
                        ui::Context<AppState>& cx);
    // The documents the switcher lists: the first ten.
    static constexpr std::size_t SWITCHER_ROWS = 10;

    // --- between the screens (app_state.cpp)
    // Shows the screen of `to` (the landing page's way in).
    void go_to(Route to, ui::Context<AppState>& cx);
    // The landing page's language button and the settings menu's languages row.
    void toggle_language_menu(ui::Context<AppState>& cx);

    // --- the layer over the editor page (overlays.cpp): the settings menu (settings_menu.cpp)
    // and the one dialog (search_palette.cpp, switcher.cpp, share_dialog.cpp, e2ee_dialog.cpp,
    // delete_dialog.cpp, lightbox.cpp)
    ui::AnyElement render_overlays(const std::optional<ui::FocusHandle>& focused,
                                   const ViewContext& view);
    // Clears the dialog and gives the editor the focus back.
    void close_overlay(ui::Window& window, ui::Context<AppState>& cx);
    void close_settings_menu(ui::Context<AppState>& cx);
    void logout(ui::Context<AppState>& cx);
    // A row of the search palette or the switcher: shows that document and closes.
    void open_result(std::size_t index, ui::Window& window, ui::Context<AppState>& cx);
    void publish(ui::Window& window, ui::Context<AppState>& cx);
    void submit_e2ee(ui::Window& window, ui::Context<AppState>& cx);

    // --- the root view's content and window keys (root_view.cpp)
    ui::AnyElement render_route(const ViewContext& view);
    void on_key_down(const ui::KeyDownEvent& event, ui::Window& window, ui::Context<AppState>& cx);
    // The window's shortcuts, offered every key before any other listener; whether the key was
    // one of them, which no other listener then sees.
    bool on_window_binding(const ui::KeyDownEvent& event, ui::Window& window,
                           ui::Context<AppState>& cx);

    // --- the editor page's openers of dialogs and menus (app_state.cpp)
    void open_search(ui::Window& window, ui::Context<AppState>& cx);
    void ask_delete(std::size_t index, ui::Window& window, ui::Context<AppState>& cx);
    void open_e2ee(ui::Window& window, ui::Context<AppState>& cx);
    void open_lightbox(std::string src, std::string alt, ui::Window& window,
                       ui::Context<AppState>& cx);
    void open_share(ui::Window& window, ui::Context<AppState>& cx);
    void toggle_settings(ui::Window& window, ui::Context<AppState>& cx);

  private:
    void submit_passphrase();

    // The steps of the layer over the editor page.
    ui::AnyElement render_settings_menu(ui::Context<AppState>& cx) const;
    ui::AnyElement render_language_submenu(ui::Context<AppState>& cx) const;
    ui::AnyElement render_overlay(const Overlay& shown,
                                  const std::optional<ui::FocusHandle>& focused,
                                  const ViewContext& view);
    ui::AnyElement render_search(const std::optional<ui::FocusHandle>& focused,
                                 const ViewContext& view);
    ui::AnyElement render_switcher(ui::Context<AppState>& cx) const;
    ui::AnyElement render_share(const std::optional<ui::FocusHandle>& focused,
                                const ViewContext& view) const;
    ui::AnyElement render_e2ee(const std::optional<ui::FocusHandle>& focused,
                               const ViewContext& view) const;
    ui::AnyElement render_delete(std::size_t index, const std::optional<ui::FocusHandle>& focused,
                                 ui::Context<AppState>& cx) const;
    ui::AnyElement render_lightbox(const Overlay::Lightbox& image, ui::Context<AppState>& cx) const;
    // A button of a dialog's button row: `action` runs on a click and on Enter while it has the
    // focus, which shows as a ring.
    using DialogAction = std::function<void(AppState&, ui::Window&, ui::Context<AppState>&)>;
    ui::AnyElement dialog_action(std::string id, std::string label, bool primary,
                                 const ui::FocusHandle& handle,
                                 const std::optional<ui::FocusHandle>& focused, DialogAction action,
                                 ui::Context<AppState>& cx) const;

    // Lower-cased titles and contents for the search palette, kept while a document is unchanged.
    SearchIndex search_index_;
    // The palette's list: which of its rows are in sight.
    ui::ScrollHandle search_scroll_;
};

}  // namespace quillora_desk::app
