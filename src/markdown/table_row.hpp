// The cells of a table row, kept so that a keystroke in a row of thousands of cells parses a few
// of them again.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "src/markdown/inline_spans.hpp"

namespace quillora_desk::markdown {

// A row never changes once parsed, and its cells are held in groups of some tens that copies of
// the row share: an edit between the bars around one group parses that group again and takes
// the others as they were.
class TableRow {
    struct Group;

  public:
    TableRow();                          // no cells
    TableRow(std::vector<Spans> cells);  // NOLINT: implicit by design; cells of no known line

    // The cells of a row's line: outer bars stripped, split at every "|", each cell trimmed
    // and parsed inline; always at least one. With where the bars around each group lie.
    static TableRow parse(std::string_view line);

    // The row of `line` after an edit of the row's line, where `removed` bytes at `at` became
    // `inserted` bytes, when the edit stays between the bars around one group and leaves the
    // row's outer bars as they were; none otherwise.
    std::optional<TableRow> edited(std::string_view line, std::size_t at, std::size_t removed,
                                   std::size_t inserted) const;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Spans& operator[](std::size_t i) const;

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Spans;
        using difference_type = std::ptrdiff_t;
        using pointer = const Spans*;
        using reference = const Spans&;

        Iterator() = default;
        Iterator(const std::vector<Group>* groups, std::size_t group, std::size_t cell)
            : groups_(groups), group_(group), cell_(cell) {}
        reference operator*() const;
        pointer operator->() const { return &**this; }
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator was = *this;
            ++*this;
            return was;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.group_ == b.group_ && a.cell_ == b.cell_;
        }

      private:
        const std::vector<Group>* groups_ = nullptr;
        std::size_t group_ = 0;
        std::size_t cell_ = 0;
    };
    Iterator begin() const;
    Iterator end() const { return {&groups_, groups_.size(), 0}; }

    friend bool operator==(const TableRow& a, const TableRow& b);

  private:
    static constexpr std::size_t NO_BAR = static_cast<std::size_t>(-1);
    struct Group {
        std::shared_ptr<const std::vector<Spans>> cells;
        std::size_t first = 0;        // the row's index of the group's first cell
        std::size_t before = NO_BAR;  // the byte of the line's bar before the first cell
        std::size_t after = NO_BAR;   // and after the last
    };

    std::vector<Group> groups_;
    std::size_t size_ = 0;
};

}  // namespace quillora_desk::markdown
