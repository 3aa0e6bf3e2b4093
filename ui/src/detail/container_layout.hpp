#pragma once
// The layout of one container and its children, in the steps of a flex layout: a block
// container is laid out as a column whose children neither grow, shrink nor wrap.
//
// Axes are indices, 0 = x and 1 = y; the main axis is the one the items follow.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "ui/src/detail/layout.hpp"

namespace ui::detail {

class ContainerLayout {
  public:
    ContainerLayout(LayoutEngine& engine, ElementData& n, const LayoutInput& in, bool as_block);

    // Padding, border and the container's own sizes, and the room inside it.
    void resolve_sizes();
    // The children in the flow become items; absolutely positioned ones wait for the end.
    void collect_children();
    // Each item's flex base size, automatic minimum and hypothetical main size.
    void compute_base_sizes();
    void break_into_lines();
    // Grows or shrinks the items of each line to fill it.
    void resolve_flexible_lengths();
    void compute_cross_sizes();
    // Line heights (cross sizes), with items aligned on their baselines laid out to know them.
    void size_lines();
    void stretch_items();
    // The container's border-box size.
    [[nodiscard]] Size container_size();
    // Offsets of the items in their lines; lays each item out at its final size.
    void place_lines();
    void place_absolute_children();
    // The children's extent inside the padding box, for scrolling.
    void record_content_size();

  private:
    struct Item {
        ElementData* node = nullptr;
        float margin[2][2] = {{0, 0}, {0, 0}};  // [axis][start, end]
        std::optional<float> given[2];          // sizes the item's style sets
        std::optional<float> min[2], max[2];
        bool min_auto[2] = {false, false};
        float grow = 0, shrink = 0;
        AlignItems align = AlignItems::Stretch;
        float basis = 0, hyp = 0, target = 0;  // flex base, hypothetical and final main sizes
        float cross = 0;
        float auto_min = 0;
        bool frozen = false;
        float violation = 0;    // how far the main-size limits moved the item in a flex round
        float ascent = 0;       // above the baseline, with the top margin
        bool laid_out = false;  // at its size, to find its baseline
        float offset[2] = {0, 0};
        [[nodiscard]] float outer_margin(int axis) const {
            return margin[axis][0] + margin[axis][1];
        }
    };

    struct Line {
        std::size_t begin = 0, end = 0;  // items
        float cross = 0;
        float max_ascent = 0;
    };

    void resolve_box();
    void resolve_own_sizes();
    void resolve_inner_space();

    [[nodiscard]] Item flow_item(ElementData& c) const;
    [[nodiscard]] static Item anchored_item(ElementData& c);

    [[nodiscard]] float main_of(Size s) const { return main_ == 0 ? s.width : s.height; }
    [[nodiscard]] float cross_of(Size s) const { return main_ == 0 ? s.height : s.width; }
    [[nodiscard]] Size item_size(const Item& it) const;
    [[nodiscard]] LayoutInput child_input(const Item& it) const;
    [[nodiscard]] std::optional<float> known_cross(const Item& it) const;
    [[nodiscard]] LayoutInput content_input(const Item& it, Avail along_main) const;
    [[nodiscard]] std::optional<float> main_min(const Item& it) const;
    [[nodiscard]] bool aligns_on_baseline(const Item& it) const;

    [[nodiscard]] float flex_base_size(const Item& it);
    [[nodiscard]] float automatic_minimum(const Item& it);

    void flex_line(const Line& line);
    [[nodiscard]] float fixed_space(const Line& line) const;
    [[nodiscard]] float free_space(const Line& line, float fixed) const;
    [[nodiscard]] bool any_unfrozen(const Line& line) const;
    void freeze_inflexible_items(const Line& line, bool growing);
    [[nodiscard]] float distribute_free_space(const Line& line, bool growing, float free,
                                              float initial_free);
    void freeze_violating_items(const Line& line, float violation);

    [[nodiscard]] float hypothetical_cross_size(const Item& it);
    void size_line(Line& line);
    [[nodiscard]] float main_extent(const Line& line) const;

    void place_line(const Line& line, float cross_start);
    [[nodiscard]] float cross_offset(const Item& it, const Line& line) const;
    void place_item(Item& it);
    // An absolutely positioned child's insets and margins in its containing block.
    struct AbsoluteInsets {
        std::optional<float> left, right, top, bottom;
        float margin_left, margin_right, margin_top, margin_bottom;
    };
    [[nodiscard]] static AbsoluteInsets resolve_insets(const Style& s, Size containing_block);
    void place_absolute(ElementData& a, Size containing_block);
    [[nodiscard]] Size absolute_size(ElementData& a, const AbsoluteInsets& at,
                                     Size containing_block);
    [[nodiscard]] Point absolute_position(const AbsoluteInsets& at, Size size) const;

    // Lays `e` out at `size`, its final border-box size, placing its own children.
    void perform(ElementData& e, Size size, std::optional<float> parent_w,
                 std::optional<float> parent_h);

    LayoutEngine& engine_;
    ElementData& node_;
    const LayoutInput& in_;
    const Style& style_;
    const bool block_;
    const bool row_;
    const bool wrap_;
    const int main_;   // the main axis
    const int cross_;  // the cross axis
    const float gap_main_;
    const float gap_cross_;

    Edges<float> padding_, border_;
    std::array<float, 2> inset_start_{};  // padding and border before the content
    std::array<float, 2> inset_{};        // padding and border on both sides
    std::array<std::optional<float>, 2> own_min_, own_max_;
    std::array<std::optional<float>, 2> size_;   // the container's definite border-box size
    std::array<std::optional<float>, 2> inner_;  // its definite content-box size
    std::array<Avail, 2> inner_avail_;
    std::array<float, 2> final_size_{};
    std::array<float, 2> extent_{};  // of the placed items, margins included

    std::vector<Item> items_;
    std::vector<ElementData*> absolutes_;
    std::vector<Line> lines_;
};

}  // namespace ui::detail
