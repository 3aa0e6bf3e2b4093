// The six documents shown when there is no usable docs.json.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/docs/doc.hpp"

namespace quillora_desk::docs {

// The first sample's text.
extern const std::string_view WELCOME_TEXT;

// The samples, with `first_content` as the text of "doc-1".
std::vector<Doc> sample_docs(std::string first_content);

// Where a fixture is looked for, in order: "fixtures/<name>" in the working folder, then in the
// program's own folder.
std::vector<std::filesystem::path> fixture_paths(const std::string& name);

// The text of "doc-1" for the samples: the welcome text, or with QUILLORA_FIXTURE present
// the first of the fixture_paths that reads as UTF-8. The value names a file inside fixtures/:
// a value that climbs out of it or is absolute reads nothing. A fixture that cannot be read
// leaves the welcome text, and a line on standard error names the paths tried.
std::string first_sample_content(const std::optional<std::string>& fixture);

}  // namespace quillora_desk::docs
