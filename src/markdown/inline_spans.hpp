// The inline layer of the Markdown dialect: one line of text to a run of spans, and the two
// table-row helpers. Nothing nests: the text of every span is raw source.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/markdown/byte_scan.hpp"

namespace quillora_desk::markdown {

struct Span {
    // DisplayMath: "$$…$$" within a line, typeset in display style on a line of its own.
    enum class Kind : std::uint8_t {
        Text,
        Bold,
        Italic,
        Code,
        Link,
        Math,
        Strike,
        Image,
        DisplayMath
    };
    using enum Kind;

    Kind kind = Text;
    // Without delimiters; a link's text or an image's alternative text.
    std::string text;
    // Links and images only: the target between "(" and ")".
    std::string url;

    friend bool operator==(const Span&, const Span&) = default;
};

using Spans = std::vector<Span>;

// Spans of one line (without its line break), left to right. Unclosed openers stay text; a "$$"
// pairs only with the next "$$" of the line, and one that finds none is text, both its dollars.
Spans parse_inline(std::string_view line);
// The spans of line[from, …), where parsing the whole line would stand in plain text; the bytes
// before `from` are read only as the neighbours of an underscore.
Spans parse_inline(std::string_view line, std::size_t from);

// The ASCII bytes and the lead bytes of longer characters in the texts of `spans`.
ByteKinds byte_kinds_of(const Spans& spans);
// The same of parse_inline(line)'s spans, found without making them: what a line not yet parsed
// is estimated by.
ByteKinds inline_byte_kinds(std::string_view line);
// What inline_byte_kinds(line) lies within, from a glance at the bytes of the line: at most the
// line's own, and at least those less its markup bytes, when it holds no link or image, whose
// target is no span's text (else nothing is known but the most).
struct ByteKindBounds {
    ByteKinds most;
    ByteKinds least;
};
ByteKindBounds inline_byte_kind_bounds(std::string_view line);

// The row under a table header: only "|", "-", ":", spaces and tabs, with at least one "-" and
// one "|".
bool is_table_separator(std::string_view line);

}  // namespace quillora_desk::markdown
