#pragma once

// Equations with a \tag in their outermost list.

#include <optional>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// A formula whose outermost list holds \tag: the rest of the list is the equation, laid out as
// a grid of one cell whose tag column holds the label, as a numbered alignment holds the labels
// of its rows. None when the list holds no \tag.
std::optional<LayoutBox> layout_tagged_equation(const NodeList& nodes,
                                                const ScopedOptions& options);

}  // namespace morva_layout::engine
