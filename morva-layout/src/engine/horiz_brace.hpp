#pragma once

// Braces and brackets over or under a base.

#include <string_view>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// The brace or bracket (by `label`) over (`over`) or under the laid-out base.
LayoutBox layout_horiz_brace(const ParseNode& base, bool over, std::string_view label,
                             const ScopedOptions& options);

}  // namespace morva_layout::engine
