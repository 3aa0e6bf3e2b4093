#pragma once

// Arrays: the body of the array-family environments.

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

LayoutBox layout_array(const morva_parser::parse_node::Array& node, const ScopedOptions& options);

// Gives the grid its tag column: one optional label per row, right of the body after a gap.
void place_tags(BoxContent::GridData& grid,
                layout_box::BlockList<layout_box::OptOwned<LayoutBox>> tags);

}  // namespace morva_layout::engine
