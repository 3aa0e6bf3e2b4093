// The title a document's text gives it.
#pragma once

#include <string>
#include <string_view>

namespace quillora_desk::docs {

// The text's first line without surrounding white space and leading "#", or "Untitled".
std::string title_from_text(std::string_view text);

}  // namespace quillora_desk::docs
