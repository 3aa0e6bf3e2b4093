#pragma once

// Content set in the font a font command names.

#include <string_view>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

LayoutBox layout_font(std::string_view font_name, const ParseNode& body,
                      const ScopedOptions& options);
LayoutBox layout_with_font(const ParseNode& node, FontId font, const ScopedOptions& options);
// What layout_font gives for an ordgroup holding `body`, without building the group.
LayoutBox layout_font_list(std::string_view font_name, const NodeList& body,
                           const ScopedOptions& options);

}  // namespace morva_layout::engine
