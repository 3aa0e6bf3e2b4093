// AppState: the root view of the window and the whole state of the interface.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/app_types.hpp"
#include "src/bench.hpp"
#include "src/doc.hpp"
#include "src/doc_store.hpp"
#include "src/editor_view.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk {

// The sample account the sign-in screen starts with.
inline constexpr std::string_view SAMPLE_ACCOUNT_EMAIL = "ada@quillora.app";
inline constexpr std::string_view SAMPLE_ACCOUNT_HANDLE = "ada";

class AppState {
public:
    // Loads the documents (or the samples), creates the editor over the first one and
    // subscribes to it; in benchmark mode also prepares the benchmark and starts its driver.
    AppState(ui::Context<AppState>& cx, bool dark, std::uint8_t locale);

    // --- documents (the store keeps docs.json's path)
    std::vector<Doc> docs;
    std::optional<std::size_t> active;
    std::vector<std::string> recent;  // most recently activated first
    DocStore store;
    const std::filesystem::path& docs_path() const { return store.path(); }

    ui::Entity<EditorView> editor;

    // --- preview
    ui::ScrollHandle preview_scroll;
    float scroll_ratio = 0;

    // --- screen, dialog and form fields
    Route route = Route::Editor;
    std::optional<Overlay> overlay;
    TextField search_field;
    TextField email_field;
    std::array<TextField, 6> code_fields;
    TextField username_field;
    TextField passphrase_field;
    TextField confirm_field;
    std::string account_handle;
    std::optional<std::string> hovered;
    std::optional<std::string> notice;
    std::optional<std::string> e2ee_error;

    // --- timing marks
    Instant start;
    std::optional<Instant> first_frame;

    std::size_t search_selected = 0;
    std::size_t switcher_selected = 0;
    ui::Size viewport;
    std::uint32_t countdown = 0;

    // --- flags
    bool dark = false;
    bool sidebar_open = true;
    bool preview_open = true;
    bool fullscreen = false;
    bool settings_open = false;
    bool lang_menu_open = false;
    bool code_step = false;
    bool published = false;
    bool e2ee_enabled = false;
    bool e2ee_verified = false;
    bool shots = false;
    std::uint8_t locale = 0;
    SyncStatus sync = SyncStatus::Synced;

    // The field a kind (and for code boxes, a digit index) selects.
    TextField& field(FieldKind kind, std::size_t digit = 0);

    // --- operations on the documents
    void on_editor_event(const EditorEvent& event, ui::Context<AppState>& cx);
    // A new empty document at the front, active and focused.
    void create_doc(ui::Window& window, ui::Context<AppState>& cx);
    // Shows document `index` in the editor; an invalid index does nothing.
    void set_active(std::size_t index, ui::Window& window, ui::Context<AppState>& cx);
    // Removes document `index` (confirmed in the delete dialog) and shows its neighbour.
    void delete_doc(std::size_t index, ui::Window& window, ui::Context<AppState>& cx);
    // Indices of the documents matching a lower-cased query, best first.
    static std::vector<std::size_t> search_results(const std::vector<Doc>& docs,
                                                   std::string_view query);
    // Writes all documents. A failed write turns the sync indicator to Error; the next
    // successful one clears it. Returns whether the file was written.
    bool persist();
    // The save shortcut: shows Syncing, writes everything and starts the sync timer.
    void save_all(ui::Context<AppState>& cx);

    // --- settings
    void persist_settings() const;
    void toggle_dark(ui::Context<AppState>& cx);
    void set_locale(std::uint8_t index, ui::Context<AppState>& cx);

    // --- timers
    // Turns Syncing back to Synced after 900 ms (one task per call; none is cancelled).
    void schedule_synced(ui::Context<AppState>& cx);
    // One decrement of `countdown` per second until it reaches 0. Starting it again while one
    // runs replaces the running one, so the count never runs faster than once a second.
    void tick_countdown(ui::Context<AppState>& cx);
    // The benchmark driver (benchmark mode only).
    void bench_task(ui::Context<AppState>& cx);

    // The root render.
    ui::AnyElement render(ui::Window& window, ui::Context<AppState>& cx);

    // The title a text gives: its first line without surrounding white space and leading
    // "#", or "Untitled".
    static std::string title_from_text(std::string_view text);

private:
    void record_save(bool ok);
    void load_into_editor(std::string content, ui::Window& window, ui::Context<AppState>& cx);
    ui::AnyElement render_placeholder_page(ui::Context<AppState>& cx);

    std::uint64_t countdown_generation_ = 0;
};

}  // namespace quillora_desk
