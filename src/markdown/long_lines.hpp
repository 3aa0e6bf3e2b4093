// Very long lines of prose (a pasted log, minified text) as pieces the preview can build one at a
// time: only the pieces near its view are laid out, and an edit changes the piece it falls in.
#pragma once

#include <cstddef>
#include <vector>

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

}  // namespace quillora_desk::markdown
