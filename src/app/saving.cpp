// Saving the documents: every write is serialised and written on the save thread, one at a time.
// The changes made while one runs wait for it, and the next write takes the documents as they
// are by then, so that a burst of keystrokes costs one or two writes. After a large write the
// changes rest a while before the next, unless the typing pauses. The UI thread only hands
// the documents over, sharing their texts rather than copying them, and does so at once: the
// save thread has then let go of them long before the next keystroke, which would otherwise
// have to copy the text it edits.
#include <chrono>

#include "src/app/app_state.hpp"
#include "src/app/workspace.hpp"

namespace quillora_desk::app {

using namespace std::chrono_literals;

void Workspace::record_save(bool ok) {
    if (!ok) {
        sync = SyncStatus::Error;
    } else if (sync == SyncStatus::Error) {
        sync = SyncStatus::Synced;
    }
    notices.take(store);
}

void Workspace::persist(ui::Context<AppState>& cx) {
    pending_save_.changed = true;
    ++pending_save_.changes;
    if (pending_save_.resting) end_rest_at_pause(cx);
    start_write(cx);
}

std::chrono::milliseconds Workspace::rest_after_write(std::size_t bytes) {
    constexpr std::size_t SMALL = std::size_t{1} << 20;
    // Some four times what the write itself takes at about 256 MiB a second, flushing to disk
    // included: while the typing goes on, writing takes about a fifth of the time.
    constexpr std::size_t BYTES_PER_MS = (std::size_t{64} << 20) / 1000;
    if (bytes <= SMALL) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(bytes / BYTES_PER_MS);
}

void Workspace::start_write(ui::Context<AppState>& cx) {
    if (!pending_save_.changed || writing_.valid() || pending_save_.resting) return;
    begin_write();
    cx.spawn([generation = write_generation_](ui::WeakEntity<AppState> weak,
                                              ui::App app) -> ui::Task {
          for (bool waiting = true; waiting;) {
              co_await app.timer(WRITE_POLL);
              const bool alive = weak.update(app, [&](AppState& state, ui::Context<AppState>& scx) {
                  waiting = state.shared.workspace.poll_write(generation, scx);
              });
              if (!alive) co_return;
          }
      }).detach();
}

void Workspace::begin_write() {
    pending_save_.changed = false;
    ++write_generation_;
    writing_ = save_thread_->submit([save = store.prepare_save(docs)]() mutable {
        save.write();
        return std::move(save);
    });
}

bool Workspace::take_write(bool wait) {
    if (!writing_.valid()) return false;
    if (!wait && writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    record_save(store.finish_save(writing_.get()));
    return true;
}

bool Workspace::poll_write(std::uint64_t generation, ui::Context<AppState>& cx) {
    // Someone else took this write's outcome (closing, or a test), and saw to what followed.
    if (generation != write_generation_ || !writing_.valid()) return false;
    const SyncStatus before = sync;
    const std::uint64_t notice_changes = notices.changes();
    if (!take_write(false)) return true;
    if (sync != before || notices.changes() != notice_changes) cx.notify();
    rest_after_last_write(cx);
    return false;
}

void Workspace::rest_after_last_write(ui::Context<AppState>& cx) {
    const std::chrono::milliseconds rest = rest_after_write(store.last_write_size());
    if (rest.count() == 0) {
        pending_save_.resting = false;
        start_write(cx);
        return;
    }
    pending_save_.resting = true;
    cx.spawn([rest, number = ++pending_save_.rest](ui::WeakEntity<AppState> weak,
                                                   ui::App app) -> ui::Task {
          co_await app.timer(rest);
          weak.update(app, [&](AppState& state, ui::Context<AppState>& scx) {
              state.shared.workspace.end_rest(number, std::nullopt, scx);
          });
      }).detach();
}

void Workspace::end_rest_at_pause(ui::Context<AppState>& cx) {
    cx.spawn([rest = pending_save_.rest, changes = pending_save_.changes](
                 ui::WeakEntity<AppState> weak, ui::App app) -> ui::Task {
          co_await app.timer(TYPING_PAUSE);
          weak.update(app, [&](AppState& state, ui::Context<AppState>& scx) {
              state.shared.workspace.end_rest(rest, changes, scx);
          });
      }).detach();
}

void Workspace::end_rest(std::uint64_t rest, std::optional<std::uint64_t> changes,
                         ui::Context<AppState>& cx) {
    if (!pending_save_.resting || pending_save_.rest != rest) return;
    if (changes && *changes != pending_save_.changes) return;
    pending_save_.resting = false;
    start_write(cx);
}

void Workspace::finish_writes() {
    take_write(true);
    if (!pending_save_.changed) return;
    begin_write();
    take_write(true);
}

Workspace::~Workspace() {
    // A state that was moved from has nothing to write.
    if (save_thread_) finish_writes();
}

void Workspace::save_all(ui::Context<AppState>& cx) {
    sync = SyncStatus::Syncing;
    persist(cx);
    schedule_synced(cx);
    cx.notify();
}

void Workspace::schedule_synced(ui::Context<AppState>& cx) {
    cx.spawn([](ui::WeakEntity<AppState> weak, ui::App app) -> ui::Task {
          co_await app.timer(900ms);
          weak.update(app, [](AppState& state, ui::Context<AppState>& scx) {
              SyncStatus& sync = state.shared.workspace.sync;
              if (sync != SyncStatus::Syncing) return;
              sync = SyncStatus::Synced;
              scx.notify();
          });
      }).detach();
}

}  // namespace quillora_desk::app
