#pragma once

// Declared only: a caller that reads the list includes display_item.hpp, and one that builds the
// tree includes layout_box.hpp, so that this header does not bring either to every user.
namespace morva_layout::layout_box {
struct LayoutBox;
}  // namespace morva_layout::layout_box

namespace morva_types::display_item {
struct DisplayItem;
struct DisplayList;
struct FormulaSegment;
struct TagLabel;
}  // namespace morva_types::display_item

namespace morva_layout::to_display {

using layout_box::LayoutBox;
using morva_types::display_item::DisplayItem;
using morva_types::display_item::DisplayList;
using morva_types::display_item::FormulaSegment;
using morva_types::display_item::TagLabel;

// Flattens a laid-out box tree into positioned drawing commands in em: x from the root's left
// edge, y down from its top. Items holding a non-finite number are left out, and a non-finite
// extent is reported as 0, so the painter only ever sees finite values. The tree is walked with
// an explicit stack, so the depth of the tree does not matter. A breakable outermost list gives
// the list its segments, and the labels of tag columns are marked with the items that draw them.
DisplayList to_display_list(const LayoutBox& root);

// The same from a tree its owner is done with: the path commands are moved into the list
// instead of copied (the stretchy shapes hold hundreds), which leaves the tree's paths empty.
DisplayList to_display_list(LayoutBox&& root);

}  // namespace morva_layout::to_display
