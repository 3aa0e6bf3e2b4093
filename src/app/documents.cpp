// The documents: creating, activating and deleting one, and searching them.
#include <algorithm>

#include "morva-types/src/format.hpp"
#include "src/app/app_state.hpp"
#include "src/base/text.hpp"

namespace quillora_desk::app {

using editor_view::EditorView;

void AppState::load_into_editor(std::string content, ui::Window& window,
                                ui::Context<AppState>& cx) {
    // The text is set and the focus moves to the editor in one update, then the editor view
    // redraws.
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
    // A single clock reading serves as the id's suffix and as both timestamps, so a new document's
    // two times are equal.
    const std::uint64_t now = wall_clock_ms();
    docs.insert(docs.begin(), docs::Doc{morva_types::text::format("doc-{}", now), std::move(title),
                                        std::move(content), now, now});
    // The new id also heads the recent list, matching the document's place at the front of docs.
    recent.insert(recent.begin(), docs.front().id);
}

void AppState::create_doc(ui::Window& window, ui::Context<AppState>& cx) {
    insert_front(docs, recent, "Untitled", "");
    // Index 0 is the document just inserted at the front.
    active = 0;
    load_into_editor({}, window, cx);
    persist(cx);
    cx.notify();
}

void AppState::adopt_orphan_text(std::string text, ui::Context<AppState>& cx) {
    std::string title = title_from_text(text);
    insert_front(docs, recent, std::move(title), std::move(text));
    // Unlike create_doc, this leaves the editor's text and focus alone; only the list gains the
    // given text as a document.
    active = 0;
    sync = SyncStatus::Syncing;
    persist(cx);
    schedule_synced(cx);
    cx.notify();
}

void AppState::set_active(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    if (index >= docs.size()) return;
    active = index;
    const std::string& id = docs[index].id;
    // Erasing before inserting keeps each id in recent once, now at its front.
    std::erase(recent, id);
    recent.insert(recent.begin(), id);
    load_into_editor(docs[index].content, window, cx);
    persist(cx);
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
            // The document after the deleted one takes its place. Deleting the last of three
            // (index 2) activates index 1, the new last; deleting index 0 activates the next one.
            active = std::min(index, docs.size() - 1);
            load_into_editor(docs[*active].content, window, cx);
        }
        persist(cx);
    }
    // This runs for an out-of-range index too, so the dialog closes even when nothing was deleted.
    overlay.reset();
    cx.notify();
}

std::vector<std::size_t> AppState::search_results(const std::vector<docs::Doc>& docs,
                                                  std::string_view query) {
    // A fresh index is built from the given docs on every call.
    SearchIndex index;
    index.refresh(docs);
    return index.results(query);
}

}  // namespace quillora_desk::app
