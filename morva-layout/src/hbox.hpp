#pragma once

#include <vector>

#include "morva-layout/src/layout_box.hpp"

namespace morva_layout::hbox {

using layout_box::LayoutBox;

// A horizontal list of the children: as wide as their widths added up, as high and as deep as
// the tallest and deepest child but never below 0, in opaque black (a list draws nothing of
// its own).
LayoutBox make_hbox(std::vector<LayoutBox> children);

}  // namespace morva_layout::hbox
