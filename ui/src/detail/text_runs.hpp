#pragma once
// The runs of a text: made to cover it exactly, and those of a range of it.

#include <cstddef>
#include <span>
#include <vector>

#include "ui/src/text_system.hpp"

namespace ui::detail {

// Runs that cover a text exactly, with the caller's index of each.
struct CoveredRuns {
    std::vector<TextRun> runs;
    std::vector<std::size_t> ids;
};

// Runs that cover exactly `len` bytes: missing bytes take the last run's style, excess is cut,
// zero-length runs are dropped.
[[nodiscard]] CoveredRuns cover(std::size_t len, std::span<const TextRun> runs);

// Where a walk over the runs stands: run `run` begins at byte `pos`.
struct RunCursor {
    std::size_t run = 0, pos = 0;
};

// The runs of bytes `start` to `end`, keeping the caller's run ids, looked for from `cursor` on
// (which moves up to `start`): the chunks of a long paragraph walk its runs once. An empty
// range takes the style of the run it sits in.
[[nodiscard]] CoveredRuns runs_between(const CoveredRuns& covered, std::size_t start,
                                       std::size_t end, RunCursor& cursor);

}  // namespace ui::detail
