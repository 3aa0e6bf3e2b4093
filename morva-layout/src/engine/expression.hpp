#pragma once

// Atom classes: what drives the spaces between the atoms of a list.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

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

// The spaces TeX puts between the atoms of one line: the nodes' classes, with binary operators
// that lack an operand on one side demoted to ordinary symbols, looked up in the spacing table
// of the style.
class AtomSpacing {
  public:
    AtomSpacing(std::span<const ParseNode> nodes, const ScopedOptions& options);
    // The space before node i in em, 0 for none. Asked once for every node, in order.
    double before(std::size_t i);

  private:
    MathClass demoted(std::size_t i) const;

    std::span<const ParseNode> nodes_;
    const ScopedOptions& options_;
    // Classes live in the object for the usual short lists.
    std::array<MathClass, 32> small_classes_;
    std::vector<MathClass> large_classes_;
    MathClass* classes_;
    MathClass previous_ = MathClass::None;
    const ParseNode* previous_node_ = nullptr;
};

}  // namespace morva_layout::engine
