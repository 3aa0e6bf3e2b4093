#pragma once

// The fixed spaces \, \: \; \! \quad ... as kerns.

#include <string_view>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

LayoutBox layout_spacing_command(std::string_view text, MathStyle style);

}  // namespace morva_layout::engine
