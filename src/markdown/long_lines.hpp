// Very long lines of prose (a pasted log, minified text) as slices the preview can build one at a
// time: only the slices near its view are laid out, and an edit changes the slice it falls in.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "src/markdown/byte_scan.hpp"
#include "src/markdown/inline_spans.hpp"

namespace quillora_desk::markdown {

// Lines of more bytes than this are cut into slices. Each slice starts a line of its own in the
// preview: slices of some eighty lines of text keep such breaks rare.
inline constexpr std::size_t LONG_LINE_BYTES = 8192;
// A slice runs at least this long before a cut may end it, and ends at the first white space
// once it runs this long.
inline constexpr std::size_t SLICE_MIN_BYTES = 2048;
inline constexpr std::size_t SLICE_MAX_BYTES = 16384;

// The spans of one line in slices: the line itself when it is no longer than LONG_LINE_BYTES,
// else slices cut after white space. Where a slice ends depends only on the bytes just before
// the cut and on where the slice began, so that an edit moves the cuts around it alone: the
// slices before the edit stay, and those after it are the same again from the first cut that
// falls where it fell before. Formulas and images are never cut; a run of text without white space
// is cut between two characters once it runs SLICE_MIN_BYTES beyond the longest slice.
std::vector<Spans> cut_long_line(Spans spans);

// Where the slices of a cut line end in its source and what they hold: what cutting the line
// again after an edit needs, and what the preview estimates the slices by without reading them.
struct LineCuts {
    struct Slice {
        std::size_t end = 0;  // the byte of the line just after the slice
        // The slice ends within a span, whose rest the next slice begins with.
        bool carried = false;
        // The slice ends in plain text after white space, or between two spans: parsing the line
        // from there on gives what parsing it whole gives from there.
        bool plain = false;
        ByteKinds kinds;  // of the texts of its spans
    };
    std::vector<Slice> slices;
};

// A line in slices, with its cuts when it was cut.
struct CutLine {
    std::vector<Spans> slices;
    std::shared_ptr<const LineCuts> cuts;
};

// The line parsed inline and cut as cut_long_line cuts it.
CutLine cut_line(std::string_view line);

// The same for `line`, made by an edit from the line that was cut into `slices` (the edit
// replaced `removed` bytes at `at` with the `inserted` bytes there now), by parsing and cutting
// only the slices around the edit. Nothing when the edit may change more than the text of the
// spans it falls in (it holds or meets markup), or the slices around it do not start and end
// where parsing may: the line is then parsed whole.
std::optional<CutLine> recut_line(const std::vector<Spans>& slices, const LineCuts& cuts,
                                  std::string_view line, std::size_t at, std::size_t removed,
                                  std::size_t inserted);

}  // namespace quillora_desk::markdown
