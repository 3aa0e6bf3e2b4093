// A long list of entries that hold places in a text (byte offsets, line numbers), in text order,
// such as a document's blocks or an editor's visual lines. An edit moves the places of every
// entry after it; the list keeps that move aside for the entries from some index on and writes
// it into them only as later edits reach them, so that an edit costs what it replaces rather
// than the length of the list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "src/base/replace_entries.hpp"

namespace quillora_desk {

// `move_entry(entry, bytes, lines)` moves an entry's offsets by `bytes` and its line numbers by
// `lines`.
template <class Entry, void (*move_entry)(Entry&, std::ptrdiff_t, std::ptrdiff_t)>
class ShiftedList {
  public:
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // With the move kept aside applied.
    Entry operator[](std::size_t index) const {
        Entry entry = items_[index];
        if (index >= from_) move_entry(entry, bytes_, lines_);
        return entry;
    }
    Entry front() const { return (*this)[0]; }
    Entry back() const { return (*this)[items_.size() - 1]; }
    // A copy of the whole list, so never made unseen.
    explicit operator std::vector<Entry>() const {
        std::vector<Entry> all = items_;
        for (std::size_t i = pending_from(); i < all.size(); ++i)
            move_entry(all[i], bytes_, lines_);
        return all;
    }
    friend bool operator==(const ShiftedList& a, const ShiftedList& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i])) return false;
        }
        return true;
    }

    void reserve(std::size_t count) { items_.reserve(count); }
    void push_back(const Entry& entry) {
        // The entry takes the move that the entries before it lack, so that it comes out exact.
        Entry kept = entry;
        const bool pending = from_ < items_.size();
        if (pending) move_entry(kept, -bytes_, -lines_);
        items_.push_back(kept);
        if (!pending) from_ = items_.size();
    }
    // The first index whose entry `leading` is false for, `leading` being true for the entries
    // before it and false after, as std::partition_point.
    template <class Pred>
    std::size_t partition_point(Pred&& leading) const {
        std::size_t low = 0, high = items_.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (leading((*this)[middle])) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }

    // The entries as kept: from pending_from() on, their places lack the move kept aside; every
    // other field is exact.
    std::vector<Entry>& stored() { return items_; }
    const std::vector<Entry>& stored() const { return items_; }
    std::size_t pending_from() const {
        return bytes_ == 0 && lines_ == 0 ? items_.size() : std::min(from_, items_.size());
    }
    // Writes the move kept aside into the entries before `index`, which are then exact as stored.
    void settle_before(std::size_t index) {
        const std::size_t end = std::min(index, items_.size());
        if (bytes_ == 0 && lines_ == 0) {
            from_ = std::max(from_, end);
            return;
        }
        for (; from_ < end; ++from_) move_entry(items_[from_], bytes_, lines_);
    }
    // Empties the list for a rebuild, with nothing kept aside.
    std::vector<Entry>& reset() {
        items_.clear();
        from_ = 0;
        bytes_ = 0;
        lines_ = 0;
        return items_;
    }
    // Puts `region` (exact entries) in the place of entries [first, last) and moves the offsets
    // of the entries after them by `bytes` and their line numbers by `lines`.
    void replace(std::size_t first, std::size_t last, std::span<const Entry> region,
                 std::ptrdiff_t bytes = 0, std::ptrdiff_t lines = 0) {
        settle_before(last);
        replace_entries(items_, first, last, region.begin(), region.end());
        // Every entry before `last` is exact now: the first entry lacking the move kept aside is
        // as far after the region as it was after the entries it replaced.
        const std::size_t after = first + region.size();
        from_ = from_ - last + after;
        if (bytes == 0 && lines == 0) return;
        if (from_ >= items_.size()) {
            from_ = after;
            bytes_ = bytes;
            lines_ = lines;
            return;
        }
        // The entries between this move and the one kept aside take this one alone; those after
        // take both.
        for (std::size_t i = after; i < from_; ++i) move_entry(items_[i], bytes, lines);
        bytes_ += bytes;
        lines_ += lines;
    }

  private:
    std::vector<Entry> items_;
    // The entries from `from_` on lack a move by `bytes_` bytes and `lines_` lines.
    std::size_t from_ = 0;
    std::ptrdiff_t bytes_ = 0;
    std::ptrdiff_t lines_ = 0;
};

}  // namespace quillora_desk
