// A line that holds formulas or images is set as a wrapping row of words, and the row breaks
// only between words. For it to break where typeset text does, a word is what the Unicode
// line-breaking rules keep on one line: a word with the white space after it, a single Chinese
// or Japanese character with the punctuation that may not start or end a line next to it. A
// word may run across spans ("foo**bar**") and takes in the formulas and image chips that
// nothing separates from it ("($x$),").
#pragma once

#include <vector>

#include "src/markdown/inline_spans.hpp"

namespace quillora_desk::preview {

// The line's spans cut into words, in order, so that the words' texts joined give the line's
// text again. Only the first word can begin with white space: the line's own indentation.
std::vector<markdown::Spans> cut_into_words(const markdown::Spans& spans);

// Spaces and tabs: the white space a line may break after. A no-break space is part of a word.
bool is_break_space(char c);

}  // namespace quillora_desk::preview
