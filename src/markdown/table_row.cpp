/*
 * Splits a table row's line into cells and keeps them in immutable groups of up to GROUP_CELLS
 * cells, each held by a shared pointer and remembering the bytes of the bars around it. parse cuts
 * the whole line. edited starts from a row parsed before an edit, parses again only the group the
 * edit falls in, and shifts the cell indices and byte places of the groups after it. operator[]
 * and Iterator read cells across the groups. operator== compares cells alone, so rows grouped
 * differently are equal when their cells are.
 */
#include "src/markdown/table_row.hpp"

#include <algorithm>
#include <utility>

#include "src/base/text.hpp"

namespace quillora_desk::markdown {

namespace {

// Cells a group holds when a line is parsed: a keystroke parses as many again.
constexpr std::size_t GROUP_CELLS = 64;

// The cells of line[from, to), split at every bar there, each trimmed and parsed inline.
std::vector<Spans> cells_between(std::string_view line, std::size_t from, std::size_t to) {
    std::vector<Spans> cells;
    while (true) {
        // Searching a prefix cut at `to` keeps bars beyond the range out: for "a|b|c" with from 0
        // and to 3, only the bar at 1 is found and the cells are "a" and "b".
        const std::size_t bar = line.substr(0, to).find('|', from);
        const std::size_t end = bar == std::string_view::npos ? to : bar;
        // An empty range still yields one empty cell, so every group holds at least one cell.
        cells.push_back(parse_inline(text::trim(line.substr(from, end - from))));
        if (bar == std::string_view::npos) return cells;
        from = bar + 1;
    }
}

}  // namespace

TableRow::TableRow() = default;

// The single group has no bar places, so edited never finds a group for such a row. An empty
// vector adds no group, like the default row.
TableRow::TableRow(std::vector<Spans> cells) : size_(cells.size()) {
    if (!cells.empty())
        groups_.push_back({std::make_shared<const std::vector<Spans>>(std::move(cells))});
}

TableRow TableRow::parse(std::string_view line) {
    // The trimmed line without its outer bars holds the cells; the bars stripped nearest to them
    // stand before the first and after the last.
    const std::string_view trimmed = text::trim(line);
    // The offset of the trimmed view within line, taken from their data pointers.
    std::size_t begin = static_cast<std::size_t>(trimmed.data() - line.data());
    std::size_t end = begin + trimmed.size();
    // lead and trail end as the innermost stripped bars. In "| a | b |", lead is 0, trail is 8,
    // begin becomes 1 and end stays 8. Without outer bars, both stay NO_BAR.
    std::size_t lead = NO_BAR, trail = NO_BAR;
    while (begin < end && line[begin] == '|') lead = begin++;
    while (end > begin && line[end - 1] == '|') trail = --end;
    std::vector<std::size_t> bars{lead};
    for (std::size_t at = line.substr(0, end).find('|', begin); at != std::string_view::npos;
         at = line.substr(0, end).find('|', at + 1)) {
        bars.push_back(at);
    }
    bars.push_back(trail);
    // Cell i lies between bars[i] and bars[i + 1].
    TableRow row;
    // One cell more than the inner bars. For the example the bars are {0, 4, 8}, which gives two
    // cells, " a " and " b ", before trimming.
    row.size_ = bars.size() - 1;
    for (std::size_t first = 0; first < row.size_; first += GROUP_CELLS) {
        const std::size_t last = std::min(first + GROUP_CELLS, row.size_);
        // Only the first group starts at begin and only the last ends at end, so only their before
        // or after can be NO_BAR.
        const std::size_t from = first == 0 ? begin : bars[first] + 1;
        const std::size_t to = last == row.size_ ? end : bars[last];
        row.groups_.push_back(
            {std::make_shared<const std::vector<Spans>>(cells_between(line, from, to)), first,
             bars[first], bars[last]});
    }
    return row;
}

std::optional<TableRow> TableRow::edited(std::string_view line, std::size_t at, std::size_t removed,
                                         std::size_t inserted) const {
    const auto held = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) {
        // The edit must lie wholly after the group's opening bar and keep its closing bar, so a
        // group with a NO_BAR side never matches.
        return g.before != NO_BAR && g.after != NO_BAR && g.before < at && at + removed <= g.after;
    });
    if (held == groups_.end()) return std::nullopt;
    const std::size_t k = static_cast<std::size_t>(held - groups_.begin());
    // The closing bar moves by the change in length. Inserting one byte at 3 in "| a | b |" gives
    // "| ax | b |" and moves the bar from 8 to 9.
    const std::size_t after = held->after + inserted - removed;
    // Both bars must still stand in the new line. The opening one keeps its byte because the edit
    // lies after it.
    if (after >= line.size() || line[held->before] != '|' || line[after] != '|')
        return std::nullopt;
    // A bar next to the outer ones would be stripped with them.
    const std::string_view inside = line.substr(held->before + 1, after - held->before - 1);
    // If the inside is empty, the two bars now touch, and parse would strip them together.
    if ((k == 0 || k + 1 == groups_.size()) && inside.empty()) return std::nullopt;
    if ((k == 0 && inside.front() == '|') || (k + 1 == groups_.size() && inside.back() == '|'))
        return std::nullopt;

    // The copy shares every group's cells and only group k gets a new vector, so *this is left
    // unchanged.
    TableRow row = *this;
    auto cells =
        std::make_shared<const std::vector<Spans>>(cells_between(line, held->before + 1, after));
    const std::size_t was = held->cells->size(), now = cells->size();
    row.size_ = size_ - was + now;
    row.groups_[k].cells = std::move(cells);
    row.groups_[k].after = after;
    for (std::size_t j = k + 1; j < row.groups_.size(); ++j) {
        Group& g = row.groups_[j];
        // Later groups shift by the change in cell count and in bytes. A last group's after may be
        // NO_BAR, and it stays so.
        g.first = g.first - was + now;
        g.before = g.before + inserted - removed;
        if (g.after != NO_BAR) g.after = g.after + inserted - removed;
    }
    return row;
}

const Spans& TableRow::operator[](std::size_t i) const {
    // This finds the first group starting after i, and the group before it holds i. With groups
    // starting at 0, 64 and 128, i = 70 is cell 6 of the second group. Requires i < size().
    const auto next = std::upper_bound(groups_.begin(), groups_.end(), i,
                                       [](std::size_t n, const Group& g) { return n < g.first; });
    const Group& g = *std::prev(next);
    return (*g.cells)[i - g.first];
}

TableRow::Iterator TableRow::begin() const {
    return {&groups_, 0, 0};
}

const Spans& TableRow::Iterator::operator*() const {
    return (*(*groups_)[group_].cells)[cell_];
}

TableRow::Iterator& TableRow::Iterator::operator++() {
    // No group is empty, so this step lands on the next group's first cell. Past the last group,
    // the iterator equals end().
    if (++cell_ == (*groups_)[group_].cells->size()) {
        ++group_;
        cell_ = 0;
    }
    return *this;
}

bool operator==(const TableRow& a, const TableRow& b) {
    // Sizes first, then the cells in order, whatever the grouping.
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace quillora_desk::markdown
