/*
 * Builds the stem of a stacked brace: a filled rectangle from x 0.384 to 0.504 em, as tall as
 * requested, in a box 0.88889 em wide.
 */
#include "morva-layout/src/stacked_delim.hpp"

namespace morva_layout::stacked_delim {

using layout_box::BoxContent;
using layout_box::PathCommand;

layout_box::LayoutBox brace_repeat_svg(const scoped_options::ScopedOptions& options,
                                       double height) {
    constexpr double LEFT = 0.384;
    constexpr double RIGHT = 0.504;
    constexpr double WIDTH = 0.88889;
    // Y grows downward, so the bar runs from -height up to the baseline. For height 1.2 the
    // corners are (0.384, -1.2) and (0.504, 0).
    std::vector<PathCommand> bar{
        PathCommand::move_to(LEFT, -height),
        PathCommand::line_to(RIGHT, -height),
        PathCommand::line_to(RIGHT, 0.0),
        PathCommand::line_to(LEFT, 0.0),
        PathCommand::close(),
    };
    return layout_box::make_box(BoxContent::Path{std::move(bar), true}, WIDTH, height, 0.0,
                                options.color);
}

}  // namespace morva_layout::stacked_delim
