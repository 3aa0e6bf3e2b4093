// Commutative diagrams (the CD environment). Their arrows and labels are still to come: a
// diagram is laid out as a plain array, and its arrow nodes draw nothing.

#include "morva-layout/src/engine/cd.hpp"

#include "morva-layout/src/engine/array.hpp"

namespace morva_layout::engine {

LayoutBox layout_cd(const morva_parser::parse_node::Array& node, const ScopedOptions& options) {
    return layout_array(node, options);
}

}  // namespace morva_layout::engine
