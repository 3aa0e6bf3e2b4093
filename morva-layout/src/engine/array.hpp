#pragma once

// Arrays: the body of the array-family environments.

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

LayoutBox layout_array(const morva_parser::parse_node::Array& node, const ScopedOptions& options);

}  // namespace morva_layout::engine
