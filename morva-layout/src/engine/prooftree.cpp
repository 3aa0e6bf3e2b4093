// Proof trees. Their inference lines are still to come: the conclusion is laid out alone.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::prooftree {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_proof_tree(const pn::ProofTree& node, const ScopedOptions& options) {
    return layout_list(node.tree.conclusion, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_proof_tree>();
}

}  // namespace morva_layout::engine::prooftree
