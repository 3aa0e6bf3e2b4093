#pragma once

// Proof trees: every conclusion and label placed explicitly, with the inference lines between
// premises and conclusions.

#include <vector>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// One branch laid out. Coordinates are em, x to the right from the branch's left edge, y
// downward from its top.
struct BranchLayout {
    // Every conclusion and label of the branch and of the branches above or below it, each at
    // its baseline origin.
    std::vector<layout_box::PlacedBox> placed;
    // Every inference line of the branch and its sub-branches.
    std::vector<layout_box::ProofRule> rules;
    double width = 0.0;
    double height = 0.0;  // the y of the branch's own conclusion baseline
    double depth = 0.0;   // how far the content reaches below that baseline
    double conclusion_width = 0.0;
    double conclusion_center = 0.0;  // the x of the middle of the conclusion
};

// Conclusions and labels are set upright, as \mathrm would set them; nothing gives an empty box.
LayoutBox layout_proof_roman_content(const NodeList& nodes, const ScopedOptions& options);

// A branch with its premises above its conclusion, or below it when the root is at the top.
BranchLayout layout_proof_branch(const morva_parser::parse_node::ProofBranch& branch,
                                 const ScopedOptions& options);

}  // namespace morva_layout::engine
