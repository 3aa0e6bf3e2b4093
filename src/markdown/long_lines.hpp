// Very long lines of prose (a pasted log, minified text) as pieces the preview can build one at a
// time: only the pieces near its view are laid out, and an edit changes the piece it falls in.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "src/markdown/byte_scan.hpp"
#include "src/markdown/inline_spans.hpp"

namespace quillora_desk::markdown {

// Lines of more bytes than this are cut into pieces. Each piece starts a line of its own in the
// preview: pieces of some eighty lines of text keep such breaks rare.
inline constexpr std::size_t LONG_LINE_BYTES = 8192;
// A piece runs at least this long before a cut may end it, and ends at the first white space
// once it runs this long.
inline constexpr std::size_t PIECE_MIN_BYTES = 2048;
inline constexpr std::size_t PIECE_MAX_BYTES = 16384;

// The spans of one line in pieces: the line itself when it is no longer than LONG_LINE_BYTES,
// else pieces cut after white space. Where a piece ends depends only on the bytes just before
// the cut and on where the piece began, so that an edit moves the cuts around it alone: the
// pieces before the edit stay, and those after it are the same again from the first cut that
// falls where it fell before. Formulas and images are never cut; a stretch without white space is
// cut between two characters once it runs PIECE_MIN_BYTES beyond the longest piece.
std::vector<Spans> cut_long_line(Spans spans);

// Where the pieces of a cut line end in its source and what they hold: what cutting the line
// again after an edit needs, and what the preview estimates the pieces by without reading them.
struct LineCuts {
    struct Piece {
        std::size_t end = 0;  // the byte of the line just after the piece
        // The piece ends within a span, whose rest the next piece begins with.
        bool carried = false;
        // The piece ends in plain text after white space, or between two spans: parsing the line
        // from there on gives what parsing it whole gives from there.
        bool plain = false;
        ByteKinds kinds;  // of the texts of its spans
    };
    std::vector<Piece> pieces;
};

// A line in pieces, with its cuts when it was cut.
struct CutLine {
    std::vector<Spans> pieces;
    std::shared_ptr<const LineCuts> cuts;
};

// The line parsed inline and cut as cut_long_line cuts it.
CutLine cut_line(std::string_view line);

// The same for `line`, made by an edit from the line that was cut into `pieces` (the edit
// replaced `removed` bytes at `at` with the `inserted` bytes there now), by parsing and cutting
// only the pieces around the edit. Nothing when the edit may change more than the text of the
// spans it falls in (it holds or meets markup), or the pieces around it do not start and end
// where parsing may: the line is then parsed whole.
std::optional<CutLine> recut_line(const std::vector<Spans>& pieces, const LineCuts& cuts,
                                  std::string_view line, std::size_t at, std::size_t removed,
                                  std::size_t inserted);

}  // namespace quillora_desk::markdown
