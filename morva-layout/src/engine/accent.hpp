#pragma once

// Accents over and under a base, and the pieces that braces and extensible arrows share with
// them: setting a stretchy shape against its base, widening a base, and the fallback arrow.

#include <string_view>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// The accent `label` ("\hat", "\widehat", "\overrightarrow", "\c" ...) over or (`under`) under
// the laid-out `base`.
LayoutBox layout_accent(std::string_view label, const ParseNode& base, bool stretchy, bool shifty,
                        bool under, const ScopedOptions& options);

// A stretchy shape (a path box hanging below its own baseline) set `gap` em over or under the
// base, centred on it.
LayoutBox compose_stretchy(LayoutBox base, LayoutBox shape, bool under, Color color, double gap);

// The image of `label` at that width when the image table knows it, else a plain right arrow
// of line segments.
PathCommands stretchy_accent_path(std::string_view label, double width);

// The base centred in a box `width` em wide when that is wider than the base; else the base.
LayoutBox widen_base(LayoutBox base, double width);

// Moves every y coordinate of the path down by `dy`.
void shift_path_down(PathCommands& commands, double dy);

}  // namespace morva_layout::engine
