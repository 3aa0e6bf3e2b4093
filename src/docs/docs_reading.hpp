// Reading docs.json: every entry that can be read, whatever is wrong with the others, and for each
// document its text in the file when a save would write it the same.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "src/docs/doc.hpp"

namespace quillora_desk::docs {

struct ReadDocs {
    std::vector<Doc> docs;
    // For each document, its text in the file (from the two spaces before its brace to the
    // closing brace) when that is byte for byte what serialize_doc writes for it, else empty.
    // Views into the text read.
    std::vector<std::string_view> written_forms;
    // The text deviated from the format: it is no array; an entry was left out, or read with
    // a time, an id or a title missing or of another type, a time with a fraction, a member
    // twice or an array of another length than five; or the array was cut short or followed
    // by more.
    bool damaged = false;
    // Some text held ill-formed UTF-8 or a lone surrogate and was repaired to U+FFFD.
    bool repaired = false;
    // Entries that held no document that could be read.
    std::size_t left_out = 0;
};

// Reads what can be read. An entry is a document when it is an object or an array of the
// members in their order holding a string id or content; a missing or ill-typed time takes the
// other time or 0, a fraction is rounded, a missing id is made from the creation time and a
// missing title from the content. After damage inside the array, reading goes on at the next
// entry the writer's layout begins ("\n  {"), as no line feed of the writer's stands inside a
// string.
ReadDocs read_docs(std::string_view text);

struct ParsedDocs {
    std::vector<Doc> docs;
    bool repaired = false;
};

// The documents of a text in the format, or nothing when the text deviates from it in any way.
std::optional<ParsedDocs> parse_docs(std::string_view text);

}  // namespace quillora_desk::docs
