// The text runs the editor draws a logical line with: the colouring spans of
// markdown/editor_spans.hpp in the editor's font and the palette's colours.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "src/markdown/editor_spans.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/text_system.hpp"

namespace quillora_desk::editor_view {

// The family of all the editor's text.
inline constexpr std::string_view EDITOR_FONT = "Menlo";

// One text run per span, in the editor's font and the theme's colours. Sizes are not part of
// the runs: the caller shapes the whole line at its size.
std::vector<ui::TextRun> editor_runs(std::span<const markdown::EditorSpan> spans,
                                     const theme::Theme& theme);

// The runs of a logical line cut to its byte range from..to.
std::vector<ui::TextRun> clip_runs(std::span<const ui::TextRun> runs, std::size_t from,
                                   std::size_t to);
// The same, given where each run begins (run_starts), without walking the runs before `from`:
// for visual lines far into a long line.
std::vector<ui::TextRun> clip_runs(std::span<const ui::TextRun> runs,
                                   std::span<const std::size_t> starts, std::size_t from,
                                   std::size_t to);
std::vector<std::size_t> run_starts(std::span<const ui::TextRun> runs);

}  // namespace quillora_desk::editor_view
