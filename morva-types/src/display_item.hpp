#pragma once

// The math engine's output: positioned drawing commands in em of the formula's base size.
// x grows to the right from the formula's left edge, y grows downward from its top edge, so
// the baseline lies at y = height.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "morva-types/src/block_store.hpp"
#include "morva-types/src/color.hpp"
#include "morva-types/src/font_id.hpp"
#include "morva-types/src/path_command.hpp"
#include "morva-types/src/shared_path.hpp"

namespace morva_types::display_item {
struct DisplayItem;
struct FormulaSegment;
struct TagLabel;
}  // namespace morva_types::display_item

// A display list's items, segments and labels take their storage from the small-block store's free
// lists rather than from the general allocator: the preview drops a formula's list when it
// typesets the formula again, and the new list takes the old one's blocks back. Otherwise this
// is the standard allocator.
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_types::display_item::DisplayItem);
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_types::display_item::FormulaSegment);
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_types::display_item::TagLabel);

namespace morva_types::display_item {

using color::Color;
using path_command::PathCommand;

struct DisplayItem {
    // One character of a math font with its baseline origin at (x, y), drawn at `scale` times
    // the base size. The font stays an id to the painter, which finds its face by it.
    struct Glyph {
        font_id::FontId font;
        double x = 0.0;
        double y = 0.0;
        double scale = 1.0;
        Color color;
        std::uint32_t codepoint = 0;
        friend bool operator==(const Glyph&, const Glyph&) = default;
    };
    // A horizontal stroke from x to x + width whose vertical centre is at y.
    struct Line {
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double thickness = 0.0;
        Color color;
        bool dashed = false;
        friend bool operator==(const Line&, const Line&) = default;
    };
    // A filled rectangle with its top-left corner at (x, y).
    struct Rect {
        Color color;
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
        friend bool operator==(const Rect&, const Rect&) = default;
    };
    // A path whose coordinates are relative to (x, y), already scaled; filled or stroked. A path
    // drawn at its box's own size shares the box's commands.
    struct Path {
        shared_path::SharedPath commands;
        double x = 0.0;
        double y = 0.0;
        Color color;
        bool fill = true;
        friend bool operator==(const Path&, const Path&) = default;
    };

    std::variant<Glyph, Line, Rect, Path> value;

    DisplayItem() = default;
    template <class Kind>
    requires(!std::is_same_v<std::remove_cvref_t<Kind>, DisplayItem>) DisplayItem(Kind&& kind)
        : value(std::forward<Kind>(kind)) {}  // NOLINT: implicit by design

    template <class Kind>
    bool is() const {
        return std::holds_alternative<Kind>(value);
    }
    template <class Kind>
    Kind* as() {
        return std::get_if<Kind>(&value);
    }
    template <class Kind>
    const Kind* as() const {
        return std::get_if<Kind>(&value);
    }

    friend bool operator==(const DisplayItem&, const DisplayItem&) = default;
};

// One segment of a formula that may be broken across lines: an inline formula may break after a
// relation or a binary operator of its outermost list (with the space after it), so its segments
// run from one such place to the next. A segment starts at `x` with item `first_item`; the items
// of a segment are those up to the next segment's first. `height` and `depth` are the segment's
// own.
struct FormulaSegment {
    double x = 0.0;
    double height = 0.0;
    double depth = 0.0;
    std::size_t first_item = 0;
    friend bool operator==(const FormulaSegment&, const FormulaSegment&) = default;
};

// One label of an equation's tag column (\tag, the numbers of an alignment's rows): the items
// [first_item, first_item + item_count) draw it, from `x` for `width`, on the baseline `baseline`
// of its row. A display sets the label apart from the equation, flush right.
struct TagLabel {
    std::size_t first_item = 0;
    std::size_t item_count = 0;
    double x = 0.0;
    double width = 0.0;
    double baseline = 0.0;
    friend bool operator==(const TagLabel&, const TagLabel&) = default;
};

// The items in painting order (later ones paint over earlier ones) and the formula's extent.
struct DisplayList {
    std::vector<DisplayItem> items;
    double width = 0.0;
    double height = 0.0;
    double depth = 0.0;
    // The segments of a formula with a place to break at, in order; empty when it has none.
    std::vector<FormulaSegment> segments;
    // The labels of the tag column, in order; the equation without them is `body_width` wide.
    std::vector<TagLabel> tags;
    double body_width = 0.0;
};

// True when every number of the item is finite.
bool is_finite(const DisplayItem& item);

// True when every number of the list is finite: what a painter may rely on.
bool all_finite(const DisplayList& list);

}  // namespace morva_types::display_item
