// For tests that shape text in the program's own fonts.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "src/resources/fonts.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::testing {

inline void register_embedded_fonts(ui::App& app) {
    std::vector<std::span<const std::uint8_t>> fonts;
    for (const resources::EmbeddedFont& font : resources::embedded_fonts()) {
        fonts.push_back(font.bytes);
    }
    (void)app.text_system().add_fonts(fonts);
}

}  // namespace quillora_desk::testing
