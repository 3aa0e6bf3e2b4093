#include "src/editor_view/text_model.hpp"

#include <algorithm>
#include <atomic>

#include "morva-types/src/utf8.hpp"
#include "src/base/text.hpp"
#include "src/base/text_diff.hpp"

namespace quillora_desk::editor_view {

using morva_types::utf8::floor_boundary;

static std::size_t count_breaks(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

static std::size_t count_lines(std::string_view text) {
    return 1 + count_breaks(text);
}

// Keeps of an entry only what differs from the text after it.
static void keep_difference(UndoEntry& entry, std::string_view next) {
    const std::string_view own = *entry.text;
    entry.prefix = text::common_prefix(own, next);
    entry.suffix = text::common_suffix(own, next, std::min(own.size(), next.size()) - entry.prefix);
    entry.middle.assign(own.substr(entry.prefix, own.size() - entry.prefix - entry.suffix));
    entry.text.reset();
}

// An entry's whole text, from the text after it.
static std::string whole_text(const UndoEntry& entry, std::string_view next) {
    std::string whole;
    whole.reserve(entry.prefix + entry.middle.size() + entry.suffix);
    whole.append(next.substr(0, entry.prefix))
        .append(entry.middle)
        .append(next.substr(next.size() - entry.suffix));
    return whole;
}

// Gives an entry its whole text again from the text after it.
static void restore_whole(UndoEntry& entry, std::string_view next) {
    entry.text = make_shared_text(whole_text(entry, next));
    entry.middle.clear();
    entry.middle.shrink_to_fit();
}

// Every text of the editor is made by make_shared_text, as a mutable string: taking one back
// from the history for editing in place is sound.
static std::shared_ptr<std::string> owned(SharedText text) {
    return std::const_pointer_cast<std::string>(std::move(text));
}

EditorText::EditorText(std::string text) : text_(owned(make_shared_text(std::move(text)))) {
    line_count_ = count_lines(*text_);
}

void EditorText::take_text(SharedText text) {
    text_ = owned(std::move(text));
    line_count_ = count_lines(*text_);
}

void EditorText::set_text(std::string text) {
    take_text(make_shared_text(std::move(text)));
    cursor = floor_boundary(*text_, cursor);
    anchor = cursor;
    ++version;
    scroll_y = 0;
    history_.clear();
    changes_.clear();
    marked_range.reset();
}

FollowedText EditorText::followed_text() {
    std::shared_ptr<const void> token = follower_.lock();
    if (!token || followed_ != text_.get()) {
        token = std::make_shared<const char>();
        follower_ = token;
        followed_ = text_.get();
    }
    return {text_, std::move(token)};
}

bool EditorText::text_unshared() const {
    // A live token's holder holds the text it came with, so that text is alive and its address
    // names it. The token stays on this thread: its holder is the one follower.
    const bool followed = !follower_.expired() && followed_ == text_.get();
    const bool unshared = text_.use_count() == (followed ? 2 : 1);
    // A hold let go of last may have been read on another thread (a save serialising a copy of
    // the follower's text): what it read comes before what is written now.
    if (unshared) std::atomic_thread_fence(std::memory_order_acquire);
    return unshared;
}

void EditorText::log_change(const text::TextChange& change) {
    if (changes_.size() == CHANGE_LOG_LIMIT) changes_.erase(changes_.begin());
    changes_.push_back({version, text_->size(), change});
}

std::optional<text::TextChange> EditorText::change_since(std::uint64_t earlier_version) const {
    if (earlier_version == version) return text::TextChange{};
    if (earlier_version > version || version - earlier_version > changes_.size() ||
        changes_.front().version > earlier_version + 1) {
        return std::nullopt;
    }
    // The log holds every version from its first entry on, one entry each.
    auto it = changes_.end() - static_cast<std::ptrdiff_t>(version - earlier_version);
    if (it->version != earlier_version + 1) return std::nullopt;
    text::TextChange merged = it->change;
    for (++it; it != changes_.end(); ++it) {
        merged = text::followed_by(merged, it->change, (it - 1)->size);
    }
    return merged;
}

void EditorText::detach_newest(std::size_t start, std::size_t end) {
    if (history_.empty()) return;
    UndoEntry& newest = history_.back();
    const std::string_view now = *text_;
    if (newest.text == text_) {
        newest.prefix = start;
        newest.suffix = now.size() - end;
        newest.middle.assign(now.substr(start, end - start));
        newest.text.reset();
    } else if (!newest.text) {
        // Its difference from the text now, widened to cover the edit as well.
        const std::size_t prefix = std::min(newest.prefix, start);
        const std::size_t suffix = std::min(newest.suffix, now.size() - end);
        std::string middle;
        middle.reserve(newest.prefix - prefix + newest.middle.size() + newest.suffix - suffix);
        middle.append(now.substr(prefix, newest.prefix - prefix))
            .append(newest.middle)
            .append(now.substr(now.size() - newest.suffix, newest.suffix - suffix));
        newest.prefix = prefix;
        newest.suffix = suffix;
        newest.middle = std::move(middle);
    }
}

text::TextChange EditorText::replace_text(std::size_t start, std::size_t end,
                                          std::string_view inserted) {
    start = floor_boundary(*text_, start);
    end = floor_boundary(*text_, end);
    if (start > end) std::swap(start, end);
    const std::string_view removed = std::string_view(*text_).substr(start, end - start);
    // Counting only the breaks that went and came keeps an edit from scanning the document.
    const auto breaks = static_cast<std::ptrdiff_t>(count_breaks(inserted)) -
                        static_cast<std::ptrdiff_t>(count_breaks(removed));
    const text::TextChange change{start, end - start, inserted.size(), breaks};
    detach_newest(start, end);
    if (text_unshared()) {
        // Nobody else sees this text, or the follower alone: the edit moves the bytes after it and
        // copies nothing else.
        text_->replace(start, end - start, inserted);
    } else {
        // With the room the shared string had, so that the edits after this one are made in
        // place again rather than growing it at once (a second copy of the text).
        std::string next;
        next.reserve(std::max(text_->size() - (end - start) + inserted.size(), text_->capacity()));
        next.append(*text_, 0, start).append(inserted).append(*text_, end);
        text_ = owned(make_shared_text(std::move(next)));
    }
    line_count_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line_count_) + breaks);
    cursor = anchor = start + inserted.size();
    ++version;
    log_change(change);
    marked_range.reset();
    return change;
}

void EditorText::snapshot() {
    last_edit_ = std::chrono::steady_clock::now();
    if (!history_.empty()) {
        UndoEntry& newest = history_.back();
        if (newest.text == text_) return;
        if (!newest.text) {
            // Kept as its difference from this text: equal when nothing differs.
            if (newest.middle.empty() && newest.prefix + newest.suffix == text_->size()) {
                newest.text = text_;
                newest.prefix = newest.suffix = 0;
                return;
            }
        } else if (*newest.text == *text_) {
            return;
        } else {
            keep_difference(newest, *text_);
        }
    }
    history_.push_back({text_, cursor, anchor, 0, 0, {}});
    if (history_.size() > HISTORY_LIMIT) history_.erase(history_.begin());
}

std::optional<text::TextChange> EditorText::restore_snapshot() {
    if (history_.empty()) return std::nullopt;
    UndoEntry entry = std::move(history_.back());
    history_.pop_back();
    text::TextChange change;
    if (!entry.text) {
        // The difference the entry kept is the change that undoing it makes.
        const std::size_t size = text_->size();
        const std::string_view replaced =
            std::string_view(*text_).substr(entry.prefix, size - entry.prefix - entry.suffix);
        change = {entry.prefix, replaced.size(), entry.middle.size(),
                  static_cast<std::ptrdiff_t>(count_breaks(entry.middle)) -
                      static_cast<std::ptrdiff_t>(count_breaks(replaced))};
        restore_whole(entry, *text_);
    } else {
        change = text::change_between(*text_, *entry.text);
    }
    take_text(std::move(entry.text));
    if (!history_.empty() && !history_.back().text) restore_whole(history_.back(), *text_);
    cursor = std::min(entry.cursor, text_->size());
    anchor = std::min(entry.anchor, text_->size());
    ++version;
    log_change(change);
    marked_range.reset();
    return change;
}

std::string EditorText::newest_snapshot_text() const {
    if (history_.empty()) return {};
    const UndoEntry& newest = history_.back();
    return newest.text ? *newest.text : whole_text(newest, *text_);
}

std::pair<std::size_t, std::size_t> EditorText::line_bounds(std::size_t offset) const {
    return {text::line_start(*text_, offset), text::line_end(*text_, offset)};
}

}  // namespace quillora_desk::editor_view
