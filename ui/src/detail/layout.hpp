#pragma once
// Flex layout of a frame's element tree.
//
// Sizes are border-box sizes. A node is measured under known sizes (fixed by
// its parent) and available space (definite, or min-/max-content); `perform`
// also places its children, which the parent does once their sizes are final.

#include <optional>

#include "ui/src/element.hpp"

namespace ui::detail {

class AppImpl;
class TextSystemImpl;

struct Avail {
    enum class Kind : unsigned char { Definite, MinContent, MaxContent };
    Kind kind = Kind::MaxContent;
    float value = 0;
    [[nodiscard]] static Avail definite(float v) { return {Kind::Definite, v < 0 ? 0 : v}; }
    [[nodiscard]] static Avail min_content() { return {Kind::MinContent, 0}; }
    [[nodiscard]] static Avail max_content() { return {Kind::MaxContent, 0}; }
    [[nodiscard]] bool is_definite() const { return kind == Kind::Definite; }
};

struct LayoutInput {
    std::optional<float> known_w, known_h;
    std::optional<float> parent_w, parent_h;  // bases of percentages
    Avail avail_w, avail_h;
    // Measure the content only, as if the node's own size on this axis (0 = x,
    // 1 = y) were unset: the basis of a flex item's automatic minimum.
    int content_axis = -1;
    bool perform = false;
};

class LayoutEngine {
  public:
    LayoutEngine(AppImpl& app, TextSystemImpl& text) : app_(app), text_(text) {}

    // Lays the root out in the window: at its own size where its style sets
    // one, otherwise at the window's.
    void layout_root(ElementData& root, Size size);
    Size compute(ElementData& n, const LayoutInput& in);

  private:
    Size compute_uncached(ElementData& n, const LayoutInput& in);
    Size compute_container(ElementData& n, const LayoutInput& in, bool as_block);
    Size compute_text(ElementData& n, const LayoutInput& in);
    Size compute_leaf(ElementData& n, const LayoutInput& in);

    AppImpl& app_;
    TextSystemImpl& text_;
};

}  // namespace ui::detail
