#include "src/app/app_state.hpp"

#include <algorithm>

#include "src/base/bench_state.hpp"
#include "src/base/env.hpp"
#include "src/base/text.hpp"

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
    : store(docs::DocStore::path_for_home(env::value("HOME")),
            docs::DocStore::recovery_folders_for(env::value("XDG_STATE_HOME"), env::value("HOME"))),
      start(std::chrono::steady_clock::now()),
      dark(dark_theme),
      locale(locale_index) {
    docs = store.load(env::value("QUILLORA_FIXTURE"));
    moved_store = store.backup_path();
    moved_store_at_start = true;
    noticed_backup_ = moved_store;
    recovery_copies = store.earlier_recoveries();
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

    search_field = empty_field(cx);
    email_field = empty_field(cx);
    for (TextField& digit : code_fields) digit = empty_field(cx);
    username_field = empty_field(cx);
    passphrase_field = empty_field(cx);
    confirm_field = empty_field(cx);
    dialog_focus = {cx.focus_handle(), cx.focus_handle(), cx.focus_handle()};
    if (!env::present("QUILLORA_SHOTS")) {
        email_field.text = SAMPLE_ACCOUNT_EMAIL;
        email_field.cursor = email_field.text.size();
    }
    account_handle = SAMPLE_ACCOUNT_HANDLE;

    cx.subscribe<EditorEvent>(
        editor, [](AppState& state, const ui::Entity<EditorView>&, const EditorEvent& event,
                   ui::Context<AppState>& scx) { state.on_editor_event(event, scx); });

    if (bench) {
        if (env::present("QUILLORA_BENCH_NOPREVIEW")) preview_open = false;
        bench_task(cx);
    }
}

// The field of a kind, for the const and the mutable state alike.
template <class State>
static auto& field_of(State& state, FieldKind kind, std::size_t digit) {
    switch (kind) {
        case FieldKind::Search:
            return state.search_field;
        case FieldKind::Email:
            return state.email_field;
        case FieldKind::CodeDigit:
            return state.code_fields[std::min<std::size_t>(digit, 5)];
        case FieldKind::Username:
            return state.username_field;
        case FieldKind::Passphrase:
            return state.passphrase_field;
        case FieldKind::PassphraseConfirm:
            return state.confirm_field;
    }
    return state.search_field;
}

TextField& AppState::field(FieldKind kind, std::size_t digit) {
    return field_of(*this, kind, digit);
}

const TextField& AppState::field(FieldKind kind, std::size_t digit) const {
    return field_of(*this, kind, digit);
}

std::string AppState::title_from_text(std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.size() != text.size() && line.ends_with('\r')) line.remove_suffix(1);
    line = text::trim(line);
    while (line.starts_with('#')) line.remove_prefix(1);
    line = text::trim(line);
    return line.empty() ? std::string("Untitled") : std::string(line);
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

void AppState::on_editor_event(const EditorEvent& event, ui::Context<AppState>& cx) {
    if (const auto* changed = std::get_if<EditorEvent::Changed>(&event.value)) {
        if (!active || *active >= docs.size()) {
            if (!changed->text->empty()) adopt_orphan_text(*changed->text, cx);
            return;
        }
        docs::Doc& doc = docs[*active];
        apply_change(doc.content, *changed->text, changed->change);
        // Only an edit of the first line can change the title.
        if (changed->change.offset <= doc.content->find('\n')) {
            doc.title = title_from_text(doc.content);
        }
        doc.updated_at = wall_clock_ms();
        // The samples that stand in for an unreadable store are the user's own from now on.
        if (moved_store_at_start) moved_store.reset();
        sync = SyncStatus::Syncing;
        persist(cx);
        schedule_synced(cx);
        return;
    }
    const float fraction = std::get<EditorEvent::Scrolled>(event.value).fraction;
    scroll_ratio = fraction;
    preview_scroll.set_offset({0, -fraction * preview_scroll.max_offset().height});
}

}  // namespace quillora_desk::app
