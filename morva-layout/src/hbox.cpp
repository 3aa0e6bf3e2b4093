/*
 * Builds a horizontal list box of laid-out children: widths summed, height and depth the
 * children's largest, counted from 0, so an empty list measures 0 every way.
 */
#include "morva-layout/src/hbox.hpp"

#include <algorithm>

namespace morva_layout::hbox {

LayoutBox make_hbox(std::vector<LayoutBox> children) {
    double width = 0.0;
    double height = 0.0;
    double depth = 0.0;
    for (const LayoutBox& child : children) {
        width += child.width;
        height = std::max(height, child.height);
        depth = std::max(depth, child.depth);
    }
    return layout_box::make_box(layout_box::BoxContent::HBox{std::move(children)}, width, height,
                                depth);
}

}  // namespace morva_layout::hbox
