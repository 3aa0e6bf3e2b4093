// Start-up timing and the diagnostic lines of standard error.
#pragma once

#include <string_view>

#include "src/base/clock.hpp"

namespace quillora_desk {

// With QUILLORA_TRACE present at the moment of the call, writes
// "trace <label> @ <ms since start, two decimals>ms".
void trace(std::string_view label, Instant start);

// Writes a whole line (the text should end in a line feed) to standard error at once.
void write_diagnostic(std::string_view line);

}  // namespace quillora_desk
