// The documents: loading them, taking the editor's changes, creating, activating and deleting
// one, and searching them.
#include "src/app/workspace.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "src/app/app_state.hpp"
#include "src/app/search_index.hpp"
#include "src/base/bench_state.hpp"
#include "src/base/clock.hpp"
#include "src/base/env.hpp"
#include "src/base/text.hpp"

namespace quillora_desk::app {

using editor_view::EditorEvent;
using editor_view::EditorView;

Workspace::Workspace(ui::Context<AppState>& cx)
    : store(
          docs::DocStore::path_for_home(env::value("HOME")),
          docs::DocStore::recovery_folders_for(env::value("XDG_STATE_HOME"), env::value("HOME"))) {
    docs = store.load(env::value("QUILLORA_FIXTURE"));
    notices = StoreNotices(store);
    const BenchState* bench = cx.try_global<BenchState>();
    // The scroll benchmark scrolls a fixture when one is named, else its own document.
    if (bench && bench->kind == BenchKind::Scroll && !env::present("QUILLORA_FIXTURE")) {
        docs.front().content = bench_document();
    }
    active = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(6, docs.size()); ++i) {
        recent.push_back(docs[i].id);
    }
    const std::string first = docs.front().content;
    editor = cx.new_entity<EditorView>(
        [&](ui::Context<EditorView>& ecx) { return EditorView(first, ecx); });
    // What was merged of earlier sessions' copies is saved at once, which removes them.
    if (!store.merged_recoveries().empty()) persist(cx);
}

// Brings a document's text up to date with one of the editor's changes: only the changed bytes
// are written. A text that does not fit the change is replaced whole.
static void apply_change(docs::DocText& copy, const std::string& text,
                         const text::TextChange& change) {
    const std::size_t size = copy->size();
    if (change.end_after() > text.size() || change.end_before() > size ||
        size - change.removed + change.inserted != text.size()) {
        copy = text;
        return;
    }
    copy.replace(change.offset, change.removed,
                 std::string_view(text).substr(change.offset, change.inserted));
}

void Workspace::on_text_changed(const EditorEvent::Changed& changed, ui::Context<AppState>& cx) {
    if (!active || *active >= docs.size()) {
        if (!changed.text->empty()) adopt_orphan_text(*changed.text, cx);
        return;
    }
    docs::Doc& doc = docs[*active];
    // The active document follows the editor's text: the editor's next edits, made in place,
    // are the document's too, and nothing is copied or moved for it. A document that held the
    // text before the edit (while a save shared it, the editor wrote a string of its own) takes
    // the new one.
    editor.update(cx, [&](EditorView& view, ui::Context<EditorView>&) {
        if (view.shared_text() != changed.text) {
            apply_change(doc.content, *changed.text, changed.change);
            return;
        }
        editor_view::FollowedText followed = view.followed_text();
        doc.content = docs::DocText::following(std::move(followed.text), std::move(followed.token));
    });
    // Only an edit of the first line can change the title.
    if (changed.change.offset <= doc.content->find('\n')) {
        doc.title = title_from_text(doc.content);
    }
    doc.updated_at = wall_clock_ms();
    sync = SyncStatus::Syncing;
    persist(cx);
    schedule_synced(cx);
}

void Workspace::load_into_editor(std::string content, ui::Window& window,
                                 ui::Context<AppState>& cx) {
    editor.update(cx, [&](EditorView& view, ui::Context<EditorView>& ecx) {
        view.set_text(std::move(content));
        window.focus(view.focus_handle);
        ecx.notify();
    });
}

void Workspace::focus_editor(ui::Window& window, ui::Context<AppState>& cx) {
    editor.update(
        cx, [&](EditorView& view, ui::Context<EditorView>&) { window.focus(view.focus_handle); });
}

// A new document at the front of the list, active.
static void insert_front(std::vector<docs::Doc>& docs, std::vector<std::string>& recent,
                         std::string title, std::string content) {
    const std::uint64_t now = wall_clock_ms();
    docs.insert(docs.begin(), docs::Doc{fmt::format("doc-{}", now), std::move(title),
                                        std::move(content), now, now});
    recent.insert(recent.begin(), docs.front().id);
}

void Workspace::create_doc(ui::Window& window, ui::Context<AppState>& cx) {
    insert_front(docs, recent, "Untitled", "");
    active = 0;
    load_into_editor({}, window, cx);
    persist(cx);
    cx.notify();
}

void Workspace::adopt_orphan_text(std::string text, ui::Context<AppState>& cx) {
    std::string title = title_from_text(text);
    insert_front(docs, recent, std::move(title), std::move(text));
    active = 0;
    sync = SyncStatus::Syncing;
    persist(cx);
    schedule_synced(cx);
    cx.notify();
}

void Workspace::set_active(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    if (index >= docs.size()) return;
    active = index;
    const std::string& id = docs[index].id;
    std::erase(recent, id);
    recent.insert(recent.begin(), id);
    load_into_editor(docs[index].content, window, cx);
    persist(cx);
    cx.notify();
}

void Workspace::delete_doc(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    if (index >= docs.size()) return;
    docs.erase(docs.begin() + static_cast<std::ptrdiff_t>(index));
    if (docs.empty()) {
        // The editor stays where the focus left it; what is typed next becomes a document.
        active.reset();
        editor.update(
            cx, [](EditorView& view, ui::Context<EditorView>&) { view.set_text(std::string()); });
    } else {
        active = std::min(index, docs.size() - 1);
        load_into_editor(docs[*active].content, window, cx);
    }
    persist(cx);
}

std::vector<std::size_t> Workspace::search_results(const std::vector<docs::Doc>& docs,
                                                   std::string_view query) {
    SearchIndex index;
    index.refresh(docs);
    return index.results(query);
}

}  // namespace quillora_desk::app
