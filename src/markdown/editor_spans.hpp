// Markdown colouring of the source editor, one logical line at a time: a classifier of a line
// into styled byte runs. The only context a line takes from the lines above it is whether it
// lies inside a fenced code block or a display formula. The editor draws the runs
// (editor_view/runs.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillora_desk::markdown {

enum class EditorStyle : std::uint8_t {
    Plain = 0,     // ordinary text, leading white space
    Heading = 1,   // the text of a heading line
    Bold = 2,      // between "**" and "**"
    Italic = 3,    // between "*" and "*", or "_" and "_"
    Code = 4,      // between backticks
    LinkText = 5,  // between "[" and "]("
    LinkUrl = 6,   // between "](" and ")"
    Quote = 7,     // a quote line, its ">" included
    Mark = 8,      // Markdown punctuation and whole rule lines
    Marker = 9,    // heading hashes and list markers
    Fence = 10,    // a code fence line
};

struct EditorSpan {
    std::size_t len = 0;
    EditorStyle style = EditorStyle::Plain;
    std::uint8_t level = 0;  // 1..6 for headings, 0 otherwise

    friend bool operator==(const EditorSpan&, const EditorSpan&) = default;
};

// Where a logical line lies, as far as the lines above it tell: in Markdown prose, inside a
// fenced code block (below an opening fence line not yet closed), or inside a display formula
// (below a "$$" line not yet closed).
enum class LineContext : std::uint8_t { Prose, Code, Math };

// The context of the line below `line`, which lies in `context`: fence lines open and close
// code blocks, and lines holding only "$$" open and close display formulas outside code.
LineContext context_after(LineContext context, std::string_view line);

// The spans of one logical line (no line break): left to right, covering the line, and never
// two neighbours of the same style (and heading level). A line inside a fenced code block is
// code as a whole, so that a "# comment" there is no heading, unless it is the fence line that
// closes the block; a line inside a display formula is TeX, not Markdown, and stays plain.
std::vector<EditorSpan> editor_line_spans(std::string_view line,
                                          LineContext context = LineContext::Prose);

// Whether a line opens or closes a fenced code block: three backticks after its indentation,
// as the block parser reads them.
bool is_fence_line(std::string_view line);

// Whether a line opens or closes a display formula: "$$" alone, white space aside.
bool is_math_fence_line(std::string_view line);

// Appends the inline classification of `text` on top of a base style.
void inline_editor(std::string_view text, EditorStyle base, std::uint8_t level,
                   std::vector<EditorSpan>& spans);

}  // namespace quillora_desk::markdown
