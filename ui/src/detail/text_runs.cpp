/*
 * Fits a caller's style runs to a text's bytes exactly, then slices that cover into byte ranges,
 * keeping each piece's caller index. runs_between moves a shared RunCursor forward only, so
 * successive starts must not decrease.
 */
#include "ui/src/detail/text_runs.hpp"

#include <algorithm>
#include <optional>

namespace ui::detail {

CoveredRuns cover(std::size_t len, std::span<const TextRun> runs) {
    CoveredRuns out;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < runs.size() && pos < len; ++i) {
        std::size_t n = std::min(runs[i].len, len - pos);
        if (n == 0) continue;
        out.runs.push_back(runs[i]);
        out.runs.back().len = n;
        out.ids.push_back(i);
        pos += n;
    }
    // For len 10 and run lengths 4, 0, 3, the runs kept are 4 and 3 (ids 0 and 2), and the last
    // grows to 6. When no run is usable, the result is still one run.
    if (pos < len || out.runs.empty()) {
        if (out.runs.empty()) {
            out.runs.push_back(runs.empty() ? TextRun{} : runs.back());
            out.runs.back().len = 0;
            out.ids.push_back(runs.empty() ? 0 : runs.size() - 1);
        }
        out.runs.back().len += len - pos;
    }
    return out;
}

CoveredRuns runs_between(const CoveredRuns& covered, std::size_t start, std::size_t end,
                         RunCursor& cursor) {
    // The cursor stops at a run ending exactly at `start`, so an empty range on a boundary takes
    // the earlier run.
    while (cursor.run + 1 < covered.runs.size() &&
           cursor.pos + covered.runs[cursor.run].len < start) {
        cursor.pos += covered.runs[cursor.run].len;
        ++cursor.run;
    }
    CoveredRuns out;
    std::size_t pos = cursor.pos;
    std::optional<std::size_t> containing;
    for (std::size_t r = cursor.run; r < covered.runs.size(); ++r) {
        std::size_t rs = pos, re = pos + covered.runs[r].len;
        pos = re;
        if (!containing && rs <= start && start <= re) containing = r;
        if (re <= start) continue;
        if (rs >= end && !out.runs.empty()) break;
        std::size_t lo = std::max(rs, start), hi = std::min(re, end);
        if (lo < hi) {
            out.runs.push_back(covered.runs[r]);
            out.runs.back().len = hi - lo;
            out.ids.push_back(covered.ids[r]);
        }
    }
    if (out.runs.empty()) {
        std::size_t r = containing.value_or(covered.runs.size() - 1);
        out.runs.push_back(covered.runs[r]);
        out.runs.back().len = 0;
        out.ids.push_back(covered.ids[r]);
    }
    return out;
}

}  // namespace ui::detail
