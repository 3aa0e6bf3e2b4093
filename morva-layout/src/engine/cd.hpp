#pragma once

// Commutative diagrams: the grid of a CD environment and its arrows.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/katex_svg.hpp"

namespace morva_layout::engine {

// The diagram as one grid box centred on the math axis. The grid is measured with every arrow
// at its natural size; then the vertical arrows are laid out to the height of their rows, with
// the labels laid out to measure them, and the horizontal ones are centred in the width of
// their columns.
LayoutBox layout_cd(const morva_parser::parse_node::Array& node, const ScopedOptions& options);

// One arrow of a diagram, its labels absent when null. A `length` of 0 asks for the arrow's
// natural length; the result is at least `min_width` wide, the arrow centred in it. `compact`
// is the diagram's choice of the tight form of unlabelled horizontal arrows.
LayoutBox layout_cd_arrow(std::string_view direction, const ParseNode* label_above,
                          const ParseNode* label_below, bool compact, const ScopedOptions& options,
                          double length, double min_width);

// The box centred in `min_width`, when that is wider, between kerns. A horizontal arrow laid
// out at its natural length, laid out again at that length in a wider column, comes out as this.
LayoutBox cd_centred_in(LayoutBox box, double min_width);

// The labels beside a vertical arrow, each laid out as cd_side_label_scaled lays it out; absent
// where the arrow has none. Laid out once, they serve both the arrow's measure and its box.
struct CdSideLabels {
    std::optional<LayoutBox> left;
    std::optional<LayoutBox> right;
};
CdSideLabels cd_side_labels(const ParseNode* label_above, const ParseNode* label_below,
                            const ScopedOptions& options);

// A vertical arrow ("up", "down" or "vert_eq") between the labels laid out for it: what
// layout_cd_arrow gives for the arrow with these labels.
LayoutBox cd_vertical_arrow(std::string_view direction, const ParseNode* label_above,
                            const ParseNode* label_below, CdSideLabels labels,
                            const ScopedOptions& options, double length, double min_width);

// The size of that box at the arrow's natural length and no least width, found without
// building it.
struct CdArrowSize {
    double width = 0.0;
    double height = 0.0;
    double depth = 0.0;
};
CdArrowSize cd_vertical_arrow_size(std::string_view direction, const ParseNode* label_above,
                                   const ParseNode* label_below, const CdSideLabels& labels,
                                   const ScopedOptions& options);

// A label beside a vertical arrow: laid out one style smaller, scaled to the current size.
LayoutBox cd_side_label_scaled(const ParseNode& label, const ScopedOptions& options);

// A vertical arrow `length` long drawn from the diagram's horizontal arrow image.
LayoutBox cd_rotated_vert_arrow_box(bool down, const ScopedOptions& options, double length);

// A vertical arrow at least `length` long stacked from the glyphs of the Size1 font: a head, a
// shaft of whole tail pieces and a tail.
LayoutBox cd_stacked_vert_arrow_box(bool down, const ScopedOptions& options, double length);

// The sizes of the stacked arrow's head and tail pieces.
struct StackedArrowPieces {
    detail::CharMetrics head;
    detail::CharMetrics tail;
};

// Looks a code point up in a font's metric table.
using GlyphMetricsLookup = std::optional<detail::CharMetrics> (*)(std::uint32_t codepoint);

// The pieces of an arrow pointing down or up, from `lookup` (the Size1-Regular table in the
// layout). A table without the arrow heads is a fault of the program, which then ends.
StackedArrowPieces stacked_arrow_pieces(bool down, GlyphMetricsLookup lookup);

}  // namespace morva_layout::engine
