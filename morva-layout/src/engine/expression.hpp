#pragma once

// The spaces between the atoms of a list, from the classes their families state.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine {

// The spaces TeX puts between the atoms of one line: the nodes' classes, with binary operators
// that lack an operand on one side demoted to ordinary symbols, looked up in the spacing table
// of the style. Each node's class is found once.
class AtomSpacing {
  public:
    AtomSpacing(std::span<const ParseNode> nodes, const ScopedOptions& options);
    AtomSpacing(const AtomSpacing&) = delete;
    AtomSpacing& operator=(const AtomSpacing&) = delete;

    // Per node, the space before it in em; 0 for none.
    std::span<const double> gaps() const { return gaps_; }

  private:
    // Held in the object for the usual short lines.
    std::array<double, 32> small_gaps_;
    // Filled only for a line longer than those, from the small-block store.
    layout_box::BlockList<double> large_gaps_;
    std::span<double> gaps_;
};

// A formula's outermost list: as layout_expression with spacing, and a single line records the
// places where it may be broken across lines (BoxContent::HBox::breaks).
LayoutBox layout_outermost(const NodeList& nodes, const ScopedOptions& options);

}  // namespace morva_layout::engine
