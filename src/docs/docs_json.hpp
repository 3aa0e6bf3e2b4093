// The text form of docs.json.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/docs/doc.hpp"

namespace quillora_desk::docs {

// The pretty-printed array that persist writes: two-space indents, members in the order
// id, title, content, created_at, updated_at, and no line feed after the closing bracket.
std::string serialize_docs(const std::vector<Doc>& docs);

// One document of that array, from the two spaces before its opening brace to its closing brace.
std::string serialize_doc(const Doc& doc);
// What serialize_doc writes before the value of each member, in their order, and after the last.
inline constexpr std::array<std::string_view, 5> MEMBER_LEADS = {
    "  {\n    \"id\": ", ",\n    \"title\": ", ",\n    \"content\": ", ",\n    \"created_at\": ",
    ",\n    \"updated_at\": "};
inline constexpr std::string_view DOC_CLOSE = "\n  }";
// The whole file text as consecutive texts: the array around documents serialised one by one.
std::vector<std::string_view> join_docs(std::span<const std::string_view> serialized);

// Standard JSON string escaping; ill-formed UTF-8 is written as U+FFFD.
void append_json_string(std::string& out, std::string_view text);

}  // namespace quillora_desk::docs
