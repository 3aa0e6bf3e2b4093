#pragma once

// Equations with a \tag in their outermost list.

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// Whether a formula's outermost list holds \tag.
inline bool holds_tag(const NodeList& nodes) {
    for (const ParseNode& node : nodes) {
        if (node.is<morva_parser::parse_node::Tag>()) return true;
    }
    return false;
}

// A formula whose outermost list holds \tag: the rest of the list is the equation, laid out as
// a grid of one cell whose tag column holds the label, as a numbered alignment holds the labels
// of its rows.
LayoutBox layout_tagged_equation(const NodeList& nodes, const ScopedOptions& options);

}  // namespace morva_layout::engine
