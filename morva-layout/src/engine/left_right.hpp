#pragma once

// \left..\right groups, whose delimiters grow to the body, and the search for the \middle
// delimiters that make the body take two passes.

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// `body` and the delimiter texts belong to the tree being laid out: the call's delimiter-height
// cache keeps references to them until the layout call ends.
LayoutBox layout_left_right(const NodeList& body, std::string_view left, std::string_view right,
                            const ScopedOptions& options);

// Whether a \middle of this group stands in the body laid out in `style`: nested \left..\right
// groups keep theirs. Walks the tree with a work list of its own, not by recursion.
bool body_contains_middle(const NodeList& body, MathStyle style);

}  // namespace morva_layout::engine
