#pragma once

// Operator names written out, as \operatorname gives them.

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

LayoutBox layout_operatorname(const NodeList& nodes, const ScopedOptions& options);

}  // namespace morva_layout::engine
