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

namespace quillora_desk::editor_view {

// Immutable text shared by the editor, its history and its change events: copies cost a
// reference count, not the document.
using SharedText = std::shared_ptr<const std::string>;

inline SharedText make_shared_text(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
}

// The text and selection at one snapshot. Only the newest entry keeps its whole text; each
// older one keeps just the bytes in which it differs from the entry after it, so that the
// history costs what the edits changed, not up to 200 copies of the document.
struct UndoEntry {
    SharedText text;  // the newest entry; empty in older ones
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    // Older entries: the next entry's first `prefix` bytes, `middle`, then its last `suffix`.
    std::size_t prefix = 0;
    std::size_t suffix = 0;
    std::string middle;
};

class EditorText {
  public:
    static constexpr std::size_t HISTORY_LIMIT = 200;

    explicit EditorText(std::string text = {});

    const std::string& text() const { return *text_; }
    const SharedText& shared_text() const { return text_; }

    // The selection's ends in text order.
    std::size_t selection_start() const { return cursor < anchor ? cursor : anchor; }
    std::size_t selection_end() const { return cursor < anchor ? anchor : cursor; }

    // Replaces the whole text (loading a document): the caret is clamped onto a character
    // boundary, the selection collapses, the view scrolls to the top and the history is
    // emptied.
    void set_text(std::string text);

    // Replaces bytes start..end and puts the caret after the inserted text. Offsets beyond the
    // text are clamped and moved back onto character boundaries. Takes no snapshot.
    // Returns the new text (what the change event carries).
    SharedText replace_text(std::size_t start, std::size_t end, std::string_view inserted);

    // Records text and selection unless the text equals the newest entry.
    void snapshot();

    // Restores the newest entry; false (and no change) when the history is empty.
    bool restore_snapshot();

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
    SharedText text_;
    std::vector<UndoEntry> history_;
    std::size_t line_count_ = 1;
    std::optional<std::chrono::steady_clock::time_point> last_edit_;
};

}  // namespace quillora_desk::editor_view
