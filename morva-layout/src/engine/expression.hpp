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
    // Per node, its class after demotion (None for spaces and kerns).
    std::span<const MathClass> classes() const { return classes_; }
    // How many of the gaps are spaces (more than 0).
    std::size_t space_count() const { return space_count_; }
    // Whether a node is a line break (\\), which a line laid out from these nodes is split at.
    bool has_line_break() const { return line_break_; }

  private:
    // Held in the object for the usual short lines.
    std::array<double, 32> small_gaps_;
    std::array<MathClass, 32> small_classes_;
    // Filled only for a line longer than those, from the small-block store.
    layout_box::BlockList<double> large_gaps_;
    layout_box::BlockList<MathClass> large_classes_;
    std::span<double> gaps_;
    std::span<MathClass> classes_;
    std::size_t space_count_ = 0;
    bool line_break_ = false;
};

// A formula's outermost list: as layout_expression with spacing, and a single line records the
// places where it may be broken across lines (BoxContent::HBox::breaks).
LayoutBox layout_outermost(const NodeList& nodes, const ScopedOptions& options);

}  // namespace morva_layout::engine
