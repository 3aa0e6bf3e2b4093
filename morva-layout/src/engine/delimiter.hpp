#pragma once

// Delimiters of a target height or of a fixed size, and the path helpers they share with the
// symbols drawn from delimiter outlines.

#include <cstdint>
#include <string_view>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

LayoutBox make_stretchy_delim(std::string_view name, const ScopedOptions& options,
                              double target_height);
LayoutBox make_vert_delim_box(bool double_bar, bool enlarge, const ScopedOptions& options,
                              double target_height);
// The delimiter of \big (size 1) .. \Bigg (size 4); larger sizes are as tall as size 4.
LayoutBox make_sized_delim(std::string_view name, std::uint8_t size, const ScopedOptions& options);
double genfrac_delim_target_height(const ScopedOptions& options);
// The outline of a vertical bar (or two) with the straight middle of each side stretched by
// `stretch`, in path units (1000 per em).
PathCommands vert_bar_outline(bool double_bar, std::int64_t stretch);
PathCommands scale_svg_path_to_em(PathCommands commands);
PathCommands map_vert_path_y_to_baseline(PathCommands commands, std::int64_t viewbox_height,
                                         double height, double depth);

}  // namespace morva_layout::engine
