/*
 * Turns markdown colouring spans into text runs and cuts a logical line's runs down to the byte
 * range of one visual line. editor_runs maps each span to one run of the same length, so the runs'
 * lengths add up to the spans'. The first clip_runs walks the runs from the line's start. The
 * second jumps to the run holding `from` through the prefix sums that run_starts builds and a
 * binary search. Both keep only the part of each run that overlaps from..to.
 */
#include "src/editor_view/runs.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace quillora_desk::editor_view {

// Runs keep ui::TextRun's own defaults except where a style sets them: weight 700 only for Heading
// and Bold, italic only for Italic and Quote, an underline only for LinkText; Code and Plain
// differ here only in colour.
std::vector<ui::TextRun> editor_runs(std::span<const markdown::EditorSpan> spans,
                                     const theme::Theme& theme) {
    using markdown::EditorStyle;
    std::vector<ui::TextRun> runs;
    // Exactly one run per span, in span order, so a run's index is its span's index.
    runs.reserve(spans.size());
    for (const markdown::EditorSpan& span : spans) {
        ui::TextRun run;
        run.len = span.len;
        run.font.family = std::string(EDITOR_FONT);
        switch (span.style) {
            case EditorStyle::Plain:
                run.color = theme.editor_text;
                break;
            case EditorStyle::Heading:
                run.font.weight = 700;
                run.color = theme.editor_heading;
                break;
            case EditorStyle::Bold:
                run.font.weight = 700;
                run.color = theme.editor_bold;
                break;
            case EditorStyle::Italic:
                run.font.style = ui::FontStyle::Italic;
                run.color = theme.editor_italic;
                break;
            case EditorStyle::Code:
                run.color = theme.editor_code;
                break;
            case EditorStyle::LinkText:
                run.color = theme.editor_link_text;
                run.underline = ui::UnderlineStyle{theme.editor_link_text, 1, false};
                break;
            case EditorStyle::LinkUrl:
                run.color = theme.editor_link_url;
                break;
            case EditorStyle::Quote:
                run.font.style = ui::FontStyle::Italic;
                run.color = theme.editor_quote;
                break;
            case EditorStyle::Mark:
                run.color = theme.editor_mark;
                break;
            case EditorStyle::Marker:
                run.color = theme.editor_marker;
                break;
            case EditorStyle::Fence:
                run.color = theme.editor_fence;
                break;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// For runs of lengths 5, 4 and 3 (starts 0, 5, 9) with from=3 and to=10, the kept lengths are 2, 4
// and 1. A run that only touches the range at an edge gives a == b and is dropped, so no run of
// length zero comes out.
std::vector<ui::TextRun> clip_runs(std::span<const ui::TextRun> runs, std::size_t from,
                                   std::size_t to) {
    std::vector<ui::TextRun> out;
    std::size_t run_start = 0;
    for (const ui::TextRun& run : runs) {
        // Runs are in text order, so once one begins at or past `to` no later run can overlap.
        if (run_start >= to) break;
        const std::size_t run_end = run_start + run.len;
        const std::size_t a = std::max(run_start, from);
        const std::size_t b = std::min(run_end, to);
        if (a < b) {
            ui::TextRun clipped = run;
            clipped.len = b - a;
            out.push_back(std::move(clipped));
        }
        run_start = run_end;
    }
    return out;
}

std::vector<ui::TextRun> clip_runs(std::span<const ui::TextRun> runs,
                                   std::span<const std::size_t> starts, std::size_t from,
                                   std::size_t to) {
    std::vector<ui::TextRun> out;
    // upper_bound finds the first run starting after `from`; the run before it holds `from`. With
    // starts {0, 5, 9} and from=7, `after` points at 9 and i becomes 1. `starts` must be
    // run_starts of these same runs, which makes it ascending.
    const auto after = std::upper_bound(starts.begin(), starts.end(), from);
    std::size_t i =
        after == starts.begin() ? 0 : static_cast<std::size_t>(after - starts.begin()) - 1;
    // Stops at the first run starting at or after `to`, so only the runs overlapping the visual
    // line are visited.
    for (; i < runs.size() && starts[i] < to; ++i) {
        const std::size_t a = std::max(starts[i], from);
        const std::size_t b = std::min(starts[i] + runs[i].len, to);
        // Skips runs of length zero, and a first run that ends exactly at `from`.
        if (a >= b) continue;
        ui::TextRun clipped = runs[i];
        clipped.len = b - a;
        out.push_back(std::move(clipped));
    }
    return out;
}

// Prefix sums of the run lengths: lengths {5, 4, 3} give starts {0, 5, 9}; the total is not
// included.
std::vector<std::size_t> run_starts(std::span<const ui::TextRun> runs) {
    std::vector<std::size_t> starts;
    starts.reserve(runs.size());
    std::size_t at = 0;
    for (const ui::TextRun& run : runs) {
        starts.push_back(at);
        at += run.len;
    }
    return starts;
}

}  // namespace quillora_desk::editor_view
