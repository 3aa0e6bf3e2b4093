#pragma once

// The layout engine: parse nodes in, a box tree measured in em out. It never fails: every parse
// tree gives a box tree. The routines it is made of are internal (engine/*.hpp).

#include "morva-layout/src/layout_box.hpp"
#include "morva-layout/src/layout_options.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace morva_layout::engine {

// Lays a formula's nodes out as one box tree, with inter-atom spacing.
layout_box::LayoutBox layout(const morva_parser::parse_node::NodeList& nodes,
                             const layout_options::LayoutOptions& options);

}  // namespace morva_layout::engine
