#pragma once

// Writes the output nodes of the chemistry machines as TeX text, which the calling macro lexes
// back into the formula. Owns the catalogue of node kinds and the operator, bond and arrow
// tables.

#include <optional>
#include <string>
#include <string_view>

#include "morva-parser/src/expansion_budget.hpp"
#include "morva-parser/src/mhchem/charges.hpp"
#include "morva-parser/src/mhchem/error.hpp"
#include "morva-parser/src/mhchem/output_node.hpp"
#include "morva-parser/src/stack_safety.hpp"

namespace morva_parser::mhchem::texify {

using error::Result;
using expansion_budget::ExpansionBudget;
using stack_safety::DepthHandle;

// A list of nodes. `inner`: no outer braces; `guard`: the call takes a level of the depth
// counter. Outer braces are added around a non-empty text unless a "1st-level escape" node is
// in the list.
// Each function charges the budget directly, or through the conversion's `Charges`.
Result<std::string> go_scoped(const NodeList& nodes, bool inner, const DepthHandle& depth,
                              const ExpansionBudget& budget, bool guard);
Result<std::string> go_scoped(const NodeList& nodes, bool inner, const DepthHandle& depth,
                              Charges& charges, bool guard);
// One node.
Result<std::string> go2(const Node& node, const DepthHandle& depth, const ExpansionBudget& budget);
Result<std::string> go2(const Node& node, const DepthHandle& depth, Charges& charges);
// The list under `member`, written inner and guarded; the empty list when it is no list.
Result<std::string> arr_inner(const Node& node, std::string_view member, const DepthHandle& depth,
                              const ExpansionBudget& budget);
Result<std::string> arr_inner(const Node& node, std::string_view member, const DepthHandle& depth,
                              Charges& charges);

std::optional<std::string_view> get_operator(std::string_view kind);
std::optional<std::string_view> get_bond(std::string_view kind);
// The name that follows "\x" for an arrow text; "unknown arrow {}" otherwise.
Result<std::string_view> get_arrow(std::string_view arrow);

}  // namespace morva_parser::mhchem::texify
