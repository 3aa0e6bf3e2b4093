// Keyword colouring of fenced code in the preview: a small hand-written tokenizer with keyword
// lists for Python, JavaScript/TypeScript and Rust.
#pragma once

#include <string_view>
#include <vector>

#include "src/theme/theme.hpp"
#include "ui/src/text_system.hpp"

namespace quillora_desk::preview {

// Runs covering all of `code` (byte lengths), in "JetBrains Mono". `lang` is the fence's
// language, already lower-cased; equal neighbouring runs are merged.
std::vector<ui::TextRun> highlight(std::string_view code, std::string_view lang,
                                   const theme::Theme& theme);

}  // namespace quillora_desk::preview
