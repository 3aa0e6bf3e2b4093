// The fonts handed to the text system at start-up, in registration order.
#pragma once

#include <span>
#include <string_view>

#include "src/resources/assets.hpp"

namespace quillora_desk::resources {

struct EmbeddedFont {
    std::string_view label;  // for people reading the table; screens use family names
    Bytes bytes;
};

// The 31 fonts: Bebas Neue, JetBrains Mono, Source Serif 4 (its Text faces, and the semibolds
// of the Display and Subhead sizes for the headings) and the KaTeX faces.
std::span<const EmbeddedFont> embedded_fonts();

}  // namespace quillora_desk::resources
