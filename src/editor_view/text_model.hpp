// The source editor's text model: the text, the selection, the edit counter and the undo
// history. It knows nothing of windows, events or painting; `EditorView` (editor_view.hpp)
// builds on it and adds the entity, focus, events, layout and input.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/base/text_diff.hpp"

namespace quillora_desk::editor_view {

// Text shared by the editor, its history and its change events: copies cost a reference
// count, not the document. Whoever holds one sees it unchanged; the editor edits its text in
// place only while nobody else holds it.
using SharedText = std::shared_ptr<const std::string>;

// The string itself is made mutable, so that the editor may take it back and edit it in place.
inline SharedText make_shared_text(std::string text) {
    return std::make_shared<std::string>(std::move(text));
}

// The text and selection at one snapshot. Each entry keeps just the bytes in which it differs
// from the text after it (the next entry's, or the editor's for the newest), so that the history
// costs what the edits changed, not up to 200 copies of the document. The newest entry keeps its
// whole text instead while it is the editor's text or was restored from the history.
struct UndoEntry {
    SharedText text;  // the whole text, or empty
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    // Without a whole text: the next text's first `prefix` bytes, `middle`, then its last
    // `suffix`.
    std::size_t prefix = 0;
    std::size_t suffix = 0;
    std::string middle;
};

// The text for the one reader that keeps up with every edit, and the token it is known by: the
// token is held with the text and let go with it or before it, on the editor's thread.
struct FollowedText {
    SharedText text;
    std::shared_ptr<const void> token;
};

class EditorText {
  public:
    static constexpr std::size_t HISTORY_LIMIT = 200;

    explicit EditorText(std::string text = {});

    const std::string& text() const { return *text_; }
    SharedText shared_text() const { return text_; }
    // The text for the one reader that keeps up with every edit (the active document of the
    // store), which sees the edits: while the reader holding the token holds the text, and
    // nobody else does, edits are still made in place. Any other hold (a copy of the reader's
    // text without the token) makes the next edit go into a string of its own, as a hold on
    // shared_text() does. Asked again for the same text, the same token.
    FollowedText followed_text();

    // The selection's ends in text order.
    std::size_t selection_start() const { return cursor < anchor ? cursor : anchor; }
    std::size_t selection_end() const { return cursor < anchor ? anchor : cursor; }

    // Replaces the whole text (loading a document): the caret is clamped onto a character
    // boundary, the selection collapses, the view scrolls to the top and the history is
    // emptied.
    void set_text(std::string text);

    // Replaces bytes start..end and puts the caret after the inserted text. Offsets beyond the
    // text are clamped and moved back onto character boundaries. Takes no snapshot.
    // Returns the change made.
    text::TextChange replace_text(std::size_t start, std::size_t end, std::string_view inserted);

    // Records text and selection unless the text equals the newest entry.
    void snapshot();

    // Restores the newest entry; nothing (and no change) when the history is empty.
    std::optional<text::TextChange> restore_snapshot();

    // The text the newest entry restores (empty without history).
    std::string newest_snapshot_text() const;

    // How the text changed since it was at `earlier_version`: every edit since merged into one,
    // so that its readers redo only what the edits touched. Nothing when that is not known (the
    // whole text was replaced since, or the version is too old or not one of this text).
    std::optional<text::TextChange> change_since(std::uint64_t earlier_version) const;

    // The logical line (between "\n") that holds `offset`; the line break is in neither line.
    std::pair<std::size_t, std::size_t> line_bounds(std::size_t offset) const;

    std::size_t line_count() const { return line_count_; }
    const std::vector<UndoEntry>& history() const { return history_; }
    // When the newest snapshot was taken.
    std::optional<std::chrono::steady_clock::time_point> last_edit() const { return last_edit_; }

    // Public like the fields of a record: the toolbar sets the selection directly.
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    std::uint64_t version = 0;
    float scroll_y = 0;
    std::optional<std::pair<std::size_t, std::size_t>> marked_range;

  protected:
    void take_text(SharedText text);

  private:
    // The latest edits, each with the version and the text size it made.
    struct LoggedChange {
        std::uint64_t version = 0;
        std::size_t size = 0;
        text::TextChange change;
    };
    static constexpr std::size_t CHANGE_LOG_LIMIT = 64;

    void log_change(const text::TextChange& change);
    // Nobody but the editor (and the follower holding its token) holds the text.
    bool text_unshared() const;
    // Before an edit of start..end: the newest entry, if it kept the text being edited or its
    // difference from it, keeps its difference from the text after the edit instead.
    void detach_newest(std::size_t start, std::size_t end);

    std::shared_ptr<std::string> text_;
    std::vector<UndoEntry> history_;
    std::vector<LoggedChange> changes_;
    // The follower's token, and the text it was handed out with: while the token lives, its
    // holder holds that text.
    std::weak_ptr<const void> follower_;
    const std::string* followed_ = nullptr;
    std::size_t line_count_ = 1;
    std::optional<std::chrono::steady_clock::time_point> last_edit_;
};

}  // namespace quillora_desk::editor_view
