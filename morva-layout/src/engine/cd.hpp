#pragma once

// Commutative diagrams: the arrays of the CD environment.

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

LayoutBox layout_cd(const morva_parser::parse_node::Array& node, const ScopedOptions& options);

}  // namespace morva_layout::engine
