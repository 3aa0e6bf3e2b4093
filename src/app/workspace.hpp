// The workspace: the documents in their order, the one that is active and the order they were
// last shown in, the store they are loaded from and written to, the one editor that shows the
// active document, the sync indicator and the notices about the store.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/app/state_types.hpp"
#include "src/app/store_notices.hpp"
#include "src/base/job_thread.hpp"
#include "src/docs/doc.hpp"
#include "src/docs/doc_store.hpp"
#include "src/docs/doc_title.hpp"
#include "src/editor_view/editor_view.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

class AppState;

using docs::title_from_text;

class Workspace {
  public:
    // Loads the documents (or the samples, with the scroll benchmark's own document first when
    // it names no fixture) and creates the editor over the first.
    explicit Workspace(ui::Context<AppState>& cx);
    Workspace(Workspace&&) = default;
    Workspace& operator=(Workspace&&) = default;
    // Waits for the running write and writes a change that is still waiting, so that closing
    // loses nothing.
    ~Workspace();

    std::vector<docs::Doc> docs;
    std::optional<std::size_t> active;
    std::vector<std::string> recent;  // most recently activated first
    docs::DocStore store;
    ui::Entity<editor_view::EditorView> editor;
    SyncStatus sync = SyncStatus::Synced;
    StoreNotices notices;

    const std::filesystem::path& docs_path() const { return store.path(); }

    // --- the documents (workspace.cpp)
    // The editor's text changed: the active document takes the change, or, with none active,
    // the text becomes a new document, so that it is kept.
    void on_text_changed(const editor_view::EditorEvent::Changed& changed,
                         ui::Context<AppState>& cx);
    // A new empty document at the front, active and focused.
    void create_doc(ui::Window& window, ui::Context<AppState>& cx);
    // Shows document `index` in the editor; an invalid index does nothing.
    void set_active(std::size_t index, ui::Window& window, ui::Context<AppState>& cx);
    // Removes document `index` and shows its neighbour; an invalid index does nothing.
    void delete_doc(std::size_t index, ui::Window& window, ui::Context<AppState>& cx);
    void focus_editor(ui::Window& window, ui::Context<AppState>& cx);
    // Indices of the documents matching a lower-cased query, best first.
    static std::vector<std::size_t> search_results(const std::vector<docs::Doc>& docs,
                                                   std::string_view query);

    // --- saving (saving.cpp). Every write is serialised and written on the save thread, one at
    // a time: the changes made while one runs wait for it, and the next takes the documents as
    // they are by then. A failed write turns the sync indicator to Error; the next successful
    // one clears it.
    // Writes all documents: hands them to the save thread now, or once the running write (and
    // the rest after it) has ended.
    void persist(ui::Context<AppState>& cx);
    // How long the changes after a write of `bytes` wait before the next: nothing for stores
    // of up to a mebibyte, then in proportion to the size, so that writing takes only a small
    // share of the machine while typing.
    static std::chrono::milliseconds rest_after_write(std::size_t bytes);
    // A pause in typing this long ends the rest: what waits is written then, so that the last
    // keystroke reaches the disk soon after it, however large the store.
    static constexpr std::chrono::milliseconds TYPING_PAUSE{150};
    // A change is waiting for its write.
    bool save_pending() const { return pending_save_.changed; }
    // A write was handed to the save thread and its outcome not yet taken. The workspace looks
    // every WRITE_POLL whether it has ended.
    bool write_running() const { return writing_.valid(); }
    static constexpr std::chrono::milliseconds WRITE_POLL{4};
    // Waits until every change so far is written: the running write ends, then what changed
    // meanwhile is written after it. Closing the window does this.
    void finish_writes();
    // The save shortcut: shows Syncing, writes everything and starts the sync timer.
    void save_all(ui::Context<AppState>& cx);
    // Turns Syncing back to Synced after 900 ms (one task per call; none is cancelled).
    void schedule_synced(ui::Context<AppState>& cx);

  private:
    void load_into_editor(std::string content, ui::Window& window, ui::Context<AppState>& cx);
    void adopt_orphan_text(std::string text, ui::Context<AppState>& cx);

    // Takes the outcome of a save: the sync indicator and the store's notices.
    void record_save(bool ok);
    // Hands the documents to the save thread unless nothing changed, a write runs or the rest
    // after one lasts; then looks every WRITE_POLL whether the write has ended.
    void start_write(ui::Context<AppState>& cx);
    // Hands the documents as they are to the save thread.
    void begin_write();
    // Takes the outcome of the running write: waiting for it with `wait`, else only when it has
    // ended. Whether there was one to take.
    bool take_write(bool wait);
    // One look of the poll of write `generation`: whether it still runs. One that ended is
    // taken, then the rest after it begins.
    bool poll_write(std::uint64_t generation, ui::Context<AppState>& cx);
    // The rest after the latest write; the changes made until its end are written then.
    void rest_after_last_write(ui::Context<AppState>& cx);
    // Ends the rest TYPING_PAUSE from now unless another change comes first.
    void end_rest_at_pause(ui::Context<AppState>& cx);
    // Ends rest number `rest` if it still lasts and, with `changes`, nothing changed since the
    // count of changes was that; then writes what waits.
    void end_rest(std::uint64_t rest, std::optional<std::uint64_t> changes,
                  ui::Context<AppState>& cx);

    struct PendingSave {
        bool changed = false;       // the documents changed since the last write began
        bool resting = false;       // a large write was made; changes wait for the rest to end
        std::uint64_t changes = 0;  // changes so far
        std::uint64_t rest = 0;     // rests begun so far
    };
    PendingSave pending_save_;
    // The thread that writes the documents, the write running there, which hands the prepared
    // save back, and a count of the writes begun, so that a poll knows its own.
    std::unique_ptr<JobThread> save_thread_ = std::make_unique<JobThread>();
    std::future<docs::PreparedSave> writing_;
    std::uint64_t write_generation_ = 0;
};

}  // namespace quillora_desk::app
