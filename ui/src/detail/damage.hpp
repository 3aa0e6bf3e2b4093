#pragma once
// Which part of the window a frame has to paint again. The window keeps the pixels of its last
// frame; an element that paints as it did there (same look, same place, same clip) needs no
// painting unless something that changed overlaps it, so a keystroke repaints the lines it
// changed rather than the whole window.

#include <QRect>
#include <QRegion>
#include <functional>

#include "ui/src/geometry.hpp"

namespace ui::detail {

struct ElementData;

// The part of the window an element's own painting can reach: its border box grown by its
// shadows and by what glyphs and drawings overhang, within its clip; in the whole device pixels
// that cover it at `scale` device pixels per point.
[[nodiscard]] QRect paint_extent(const ElementData& n, float scale);
// The same for a box `b` that the element paints in (a region of a canvas).
[[nodiscard]] QRect extent_within(const ElementData& n, Bounds b, float scale);
// The whole device pixels that cover `b` (window points).
[[nodiscard]] QRect device_pixels_covering(const Bounds& b, float scale);

// Whether the element lets its painting be skipped where nothing changed: every element but a
// canvas without a paint key.
[[nodiscard]] bool paints_only_when_damaged(const ElementData& n);

// The area, in device pixels, whose pixels may differ from the previous frame's: where an element
// now paints differently or elsewhere, both where it was and where it is, and where subtrees came
// or went. `root`'s elements carry their prior elements (NodeState::prior); `image_of` gives an
// image element's decoded image. In device pixels rather than points because at a fractional
// scale a whole point is not a whole number of pixels.
[[nodiscard]] QRegion damaged_area(ElementData& root, float scale,
                                   const std::function<const void*(const ElementData&)>& image_of);

}  // namespace ui::detail
