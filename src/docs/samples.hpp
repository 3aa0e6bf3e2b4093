// The six documents shown when there is no usable docs.json.
#pragma once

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

// The text of "doc-1" for the samples: the welcome text, or with QUILLORA_FIXTURE present
// the file "fixtures/<value>" (relative to the working directory; empty when unreadable).
// The value names a file inside fixtures/: a value that climbs out of it or is absolute
// reads nothing.
std::string first_sample_content(const std::optional<std::string>& fixture);

}  // namespace quillora_desk::docs
