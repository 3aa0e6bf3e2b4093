// Helpers for tests that draw the editor page or the preview: the program's own fonts, so that
// text is shaped with the faces the screens name.
#pragma once

#include <span>
#include <vector>

#include "src/fonts.hpp"
#include "ui/src/testing/harness.hpp"

namespace quillora_desk::testing {

inline void register_embedded_fonts(ui::App& app) {
    std::vector<std::span<const std::uint8_t>> fonts;
    for (const EmbeddedFont& font : embedded_fonts()) fonts.push_back(font.bytes);
    (void)app.text_system().add_fonts(fonts);
}

}  // namespace quillora_desk::testing
