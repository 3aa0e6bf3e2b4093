/*
 * Keeps a scroll container's view on the same element while content above it changes height.
 * choose_anchor runs after placement: it picks a visible element with an id and records its key
 * and its top within the content. keep_anchor_in_view runs before the next placement: it finds
 * that key again and shifts the scroll offset by how far the element moved.
 */
#include "ui/src/detail/scroll_anchor.hpp"

#include "ui/src/detail/window_state.hpp"

namespace ui::detail {

namespace {

// Nested scroll containers are not entered, since their content scrolls on its own.
bool looked_into(const ElementData& n) {
    return n.style.display != Display::None && n.kind != ElementKind::Anchored &&
           !is_scroll_container(n.style);
}

std::optional<float> top_below(const ElementData& n, std::uint64_t key, float above) {
    for (const AnyElement& child : n.children) {
        const ElementData& c = *child.data();
        if (c.style.display == Display::None || c.kind == ElementKind::Anchored) continue;
        // Offsets are relative to the parent, so tops add up down the tree: 40 inside 100 gives
        // 140.
        const float top = above + c.state.offset.y;
        if (c.state.key == key) return top;
        if (!looked_into(c)) continue;
        if (const auto found = top_below(c, key, top)) return found;
    }
    return std::nullopt;
}

// The anchor among the descendants of `n` that show between `top` and `bottom`.
const ElementData* anchor_among(const ElementData& n, float top, float bottom) {
    for (const AnyElement& child : n.children) {
        const ElementData& c = *child.data();
        if (c.style.display == Display::None || c.kind == ElementKind::Anchored) continue;
        const Bounds& b = c.state.bounds;
        if (b.bottom() <= top || b.top() >= bottom) continue;
        // A child cut off at the top is returned only when nothing inside it qualifies.
        if (!c.id.empty() && b.top() >= top) return &c;
        const ElementData* inner = looked_into(c) ? anchor_among(c, top, bottom) : nullptr;
        if (inner) return inner;
        if (!c.id.empty()) return &c;
    }
    return nullptr;
}

}  // namespace

void keep_anchor_in_view(const ElementData& container, const ScrollState& state, Point& offset) {
    // Offsets are zero at the top and negative below it.
    if (!state.anchor_key || offset.y >= 0) return;
    // An anchor recorded at 120 that is now found at 150 lowers offset.y by 30.
    if (const std::optional<float> top = top_below(container, *state.anchor_key, 0))
        offset.y -= *top - state.anchor_top;
}

void choose_anchor(const ElementData& container, ScrollState& state) {
    const Bounds view = padding_box(container);
    const ElementData* anchor = anchor_among(container, view.top(), view.bottom());
    // Cleared first, so a view with no anchor keeps no stale one.
    state.anchor_key.reset();
    if (!anchor) return;
    state.anchor_key = anchor->state.key;
    // Same frame that top_below measures in, so the two tops compare directly.
    state.anchor_top =
        anchor->state.bounds.top() - container.state.bounds.top() - container.state.scroll_offset.y;
}

}  // namespace ui::detail
