#pragma once
// Scroll anchoring: a container that keeps the element it shows first in place on the screen
// while the content above that element changes height (scroll.hpp).

#include <cstdint>
#include <optional>

#include "ui/src/element.hpp"

namespace ui::detail {

// Moves `offset`, the container's scroll offset before it is placed, by what the element its
// view was anchored to moved in its content since (nothing while it is scrolled to its top, or
// when the element is gone).
void keep_anchor_in_view(const ElementData& container, const ScrollState& state, Point& offset);

// Chooses the element to anchor `container`'s view to, once it is placed, and records it in its
// scroll state: the first element with an id whose top shows in the container's padding box, or
// whose top is hidden and that holds none such but shows in part.
void choose_anchor(const ElementData& container, ScrollState& state);

}  // namespace ui::detail
