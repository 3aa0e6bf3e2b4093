#pragma once

// Atom classes: what drives the spaces between the atoms of a list.

#include <cstdint>
#include <string_view>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// TeX's atom classes; None takes part in no spacing.
enum class MathClass : std::uint8_t {
    Ord = 0,
    Op = 1,
    Bin = 2,
    Rel = 3,
    Open = 4,
    Close = 5,
    Punct = 6,
    Inner = 7,
    None = 255,
};

// "mord", "mop", ... to the class; anything else is Ord.
MathClass mclass_str_to_math_class(std::string_view text);

// The class a node takes in inter-atom spacing.
MathClass node_math_class(const ParseNode& node);

// A formula's outermost list: as layout_expression with spacing, and a single line records the
// places where it may be broken across lines (BoxContent::HBox::breaks).
LayoutBox layout_outermost(const NodeList& nodes, const ScopedOptions& options);

}  // namespace morva_layout::engine
