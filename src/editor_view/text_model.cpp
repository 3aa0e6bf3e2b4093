#include "src/editor_view/text_model.hpp"

#include <algorithm>

#include "morva-types/src/utf8.hpp"
#include "src/base/text_diff.hpp"

namespace quillora_desk::editor_view {

using morva_types::utf8::floor_boundary;

static std::size_t count_breaks(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

static std::size_t count_lines(std::string_view text) {
    return 1 + count_breaks(text);
}

// Keeps of an entry only what differs from the text of the entry after it.
static void keep_difference(UndoEntry& entry, std::string_view next) {
    const std::string_view own = *entry.text;
    entry.prefix = text::common_prefix(own, next);
    entry.suffix = text::common_suffix(own, next, std::min(own.size(), next.size()) - entry.prefix);
    entry.middle.assign(own.substr(entry.prefix, own.size() - entry.prefix - entry.suffix));
    entry.text.reset();
}

// Gives an entry its whole text again from the text of the entry after it.
static void restore_whole(UndoEntry& entry, std::string_view next) {
    std::string whole;
    whole.reserve(entry.prefix + entry.middle.size() + entry.suffix);
    whole.append(next.substr(0, entry.prefix))
        .append(entry.middle)
        .append(next.substr(next.size() - entry.suffix));
    entry.text = make_shared_text(std::move(whole));
    entry.middle.clear();
    entry.middle.shrink_to_fit();
}

EditorText::EditorText(std::string text) : text_(make_shared_text(std::move(text))) {
    line_count_ = count_lines(*text_);
}

void EditorText::take_text(SharedText text) {
    text_ = std::move(text);
    line_count_ = count_lines(*text_);
}

void EditorText::set_text(std::string text) {
    take_text(make_shared_text(std::move(text)));
    cursor = floor_boundary(*text_, cursor);
    anchor = cursor;
    ++version;
    scroll_y = 0;
    history_.clear();
    marked_range.reset();
}

SharedText EditorText::replace_text(std::size_t start, std::size_t end, std::string_view inserted) {
    const std::string& old = *text_;
    start = floor_boundary(old, start);
    end = floor_boundary(old, end);
    if (start > end) std::swap(start, end);
    std::string next;
    next.reserve(old.size() - (end - start) + inserted.size());
    next.append(old, 0, start).append(inserted).append(old, end);
    // Counting only the breaks that went and came keeps an edit from scanning the document.
    line_count_ = line_count_ - count_breaks(std::string_view(old).substr(start, end - start)) +
                  count_breaks(inserted);
    text_ = make_shared_text(std::move(next));
    cursor = anchor = start + inserted.size();
    ++version;
    marked_range.reset();
    return text_;
}

void EditorText::snapshot() {
    last_edit_ = std::chrono::steady_clock::now();
    if (!history_.empty()) {
        UndoEntry& newest = history_.back();
        if (newest.text == text_ || *newest.text == *text_) return;
        keep_difference(newest, *text_);
    }
    history_.push_back({text_, cursor, anchor, 0, 0, {}});
    if (history_.size() > HISTORY_LIMIT) history_.erase(history_.begin());
}

bool EditorText::restore_snapshot() {
    if (history_.empty()) return false;
    UndoEntry entry = std::move(history_.back());
    history_.pop_back();
    take_text(std::move(entry.text));
    if (!history_.empty()) restore_whole(history_.back(), *text_);
    cursor = std::min(entry.cursor, text_->size());
    anchor = std::min(entry.anchor, text_->size());
    ++version;
    marked_range.reset();
    return true;
}

std::pair<std::size_t, std::size_t> EditorText::line_bounds(std::size_t offset) const {
    const std::string& text = *text_;
    const std::size_t o = std::min(offset, text.size());
    const std::size_t before = o == 0 ? std::string::npos : text.rfind('\n', o - 1);
    const std::size_t start = before == std::string::npos ? 0 : before + 1;
    const std::size_t after = text.find('\n', o);
    return {start, after == std::string::npos ? text.size() : after};
}

}  // namespace quillora_desk::editor_view
