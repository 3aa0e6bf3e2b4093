#pragma once

// Text inside formulas: set without inter-atom spacing, its neighbouring glyphs of one colour
// merged into glyph runs.

#include <span>
#include <vector>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

LayoutBox layout_text(const NodeList& nodes, const ScopedOptions& options);
// Merges neighbouring glyphs of colour `color` into glyph runs, `spacing` em apart. `gaps`,
// when given, holds for each box the space that goes before it: within a run it moves the
// glyph along the run, elsewhere it is a kern.
LayoutBox make_text_runs(std::vector<LayoutBox> boxes, Color color, double spacing,
                         std::span<const double> gaps = {});

}  // namespace morva_layout::engine
