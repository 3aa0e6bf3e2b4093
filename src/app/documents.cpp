// The documents: saving them, creating, activating and deleting one, and searching them.
#include <algorithm>

#include "morva-types/src/format.hpp"
#include "src/app/app_state.hpp"
#include "src/base/text.hpp"

namespace quillora_desk::app {

using editor_view::EditorView;

void AppState::record_save(bool ok) {
    if (!ok) {
        sync = SyncStatus::Error;
    } else if (sync == SyncStatus::Error) {
        sync = SyncStatus::Synced;
    }
    take_store_notices();
}

bool AppState::persist() {
    // The store takes one save at a time: one running in the background ends first.
    settle_write();
    pending_save_.changed = false;
    const bool ok = store.save(docs);
    record_save(ok);
    return ok;
}

std::chrono::milliseconds AppState::rest_after_write(std::size_t bytes) {
    constexpr std::size_t SMALL = std::size_t{1} << 20;
    // Some four times what the write itself takes at about 256 MiB a second, flushing to disk
    // included: while the typing goes on, writing takes about a fifth of the time.
    constexpr std::size_t BYTES_PER_MS = (std::size_t{64} << 20) / 1000;
    if (bytes <= SMALL) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(bytes / BYTES_PER_MS);
}

void AppState::save_after_frame(ui::Context<AppState>& cx) {
    pending_save_.changed = true;
    if (pending_save_.queued || pending_save_.resting) return;
    pending_save_.queued = true;
    cx.after_next_frame([weak = cx.weak_entity()](ui::App& app) {
        weak.update(app, [](AppState& state, ui::Context<AppState>& scx) {
            state.pending_save_.queued = false;
            state.write_and_rest(scx);
        });
    });
}

void AppState::write_and_rest(ui::Context<AppState>& cx) {
    // A write since the change (activation, creation, the save shortcut) took it along.
    if (!pending_save_.changed || writing_.valid()) return;
    if (std::max(store.last_write_size(), store.loaded_size()) > BACKGROUND_WRITE_FROM) {
        write_in_background(cx);
        return;
    }
    const SyncStatus before = sync;
    const std::uint64_t notices = notice_changes_;
    persist();
    if (sync != before || notice_changes_ != notices) cx.notify();
    rest_after_last_write(cx);
}

void AppState::write_in_background(ui::Context<AppState>& cx) {
    pending_save_.changed = false;
    docs::PreparedSave prepared = store.prepare_save(docs);
    writing_ = std::async(std::launch::async, [save = std::move(prepared)]() mutable {
        save.write();
        return std::move(save);
    });
    // The changes made meanwhile wait for the write and the rest after it.
    pending_save_.resting = true;
    cx.spawn([](ui::WeakEntity<AppState> weak, ui::App app) -> ui::Task {
          for (bool running = true; running;) {
              co_await app.timer(WRITE_POLL);
              const bool alive = weak.update(app, [&](AppState& state, ui::Context<AppState>& scx) {
                  running = !state.poll_background_write(scx);
              });
              if (!alive) co_return;
          }
      }).detach();
}

bool AppState::poll_background_write(ui::Context<AppState>& cx) {
    if (writing_.valid() &&
        writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    const SyncStatus before = sync;
    const std::uint64_t notices = notice_changes_;
    settle_write();
    if (sync != before || notice_changes_ != notices) cx.notify();
    rest_after_last_write(cx);
    return true;
}

void AppState::settle_write() {
    if (!writing_.valid()) return;
    record_save(store.finish_save(writing_.get()));
}

void AppState::rest_after_last_write(ui::Context<AppState>& cx) {
    const std::chrono::milliseconds rest = rest_after_write(store.last_write_size());
    if (rest.count() == 0) {
        pending_save_.resting = false;
        if (pending_save_.changed) save_after_frame(cx);
        return;
    }
    pending_save_.resting = true;
    cx.spawn([rest](ui::WeakEntity<AppState> weak, ui::App app) -> ui::Task {
          co_await app.timer(rest);
          // The changes of the rest wait for the next frame too: a write that the end of a rest
          // made at once would often fall between a keystroke and its paint.
          weak.update(app, [](AppState& state, ui::Context<AppState>& scx) {
              state.pending_save_.resting = false;
              if (state.pending_save_.changed) state.save_after_frame(scx);
          });
      }).detach();
}

AppState::~AppState() {
    settle_write();
    if (pending_save_.changed) persist();
}

void AppState::save_all(ui::Context<AppState>& cx) {
    sync = SyncStatus::Syncing;
    persist();
    schedule_synced(cx);
    cx.notify();
}

void AppState::load_into_editor(std::string content, ui::Window& window,
                                ui::Context<AppState>& cx) {
    editor.update(cx, [&](EditorView& view, ui::Context<EditorView>& ecx) {
        view.set_text(std::move(content));
        window.focus(view.focus_handle);
        ecx.notify();
    });
}

void AppState::focus_editor(ui::Window& window, ui::Context<AppState>& cx) {
    editor.update(
        cx, [&](EditorView& view, ui::Context<EditorView>&) { window.focus(view.focus_handle); });
}

// A new document at the front of the list, active.
static void insert_front(std::vector<docs::Doc>& docs, std::vector<std::string>& recent,
                         std::string title, std::string content) {
    const std::uint64_t now = wall_clock_ms();
    docs.insert(docs.begin(), docs::Doc{morva_types::text::format("doc-{}", now), std::move(title),
                                        std::move(content), now, now});
    recent.insert(recent.begin(), docs.front().id);
}

void AppState::create_doc(ui::Window& window, ui::Context<AppState>& cx) {
    insert_front(docs, recent, "Untitled", "");
    active = 0;
    load_into_editor({}, window, cx);
    persist();
    cx.notify();
}

void AppState::adopt_orphan_text(std::string text, ui::Context<AppState>& cx) {
    std::string title = title_from_text(text);
    insert_front(docs, recent, std::move(title), std::move(text));
    active = 0;
    sync = SyncStatus::Syncing;
    persist();
    schedule_synced(cx);
    cx.notify();
}

void AppState::set_active(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    if (index >= docs.size()) return;
    active = index;
    const std::string& id = docs[index].id;
    std::erase(recent, id);
    recent.insert(recent.begin(), id);
    load_into_editor(docs[index].content, window, cx);
    persist();
    cx.notify();
}

void AppState::delete_doc(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    if (index < docs.size()) {
        docs.erase(docs.begin() + static_cast<std::ptrdiff_t>(index));
        if (docs.empty()) {
            // The editor stays where the focus left it; what is typed next becomes a document.
            active.reset();
            editor.update(cx, [](EditorView& view, ui::Context<EditorView>&) {
                view.set_text(std::string());
            });
        } else {
            active = std::min(index, docs.size() - 1);
            load_into_editor(docs[*active].content, window, cx);
        }
        persist();
    }
    overlay.reset();
    cx.notify();
}

std::vector<std::size_t> AppState::search_results(const std::vector<docs::Doc>& docs,
                                                  std::string_view query) {
    SearchIndex index;
    index.refresh(docs);
    return index.results(query);
}

}  // namespace quillora_desk::app
