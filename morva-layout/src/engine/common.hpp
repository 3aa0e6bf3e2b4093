#pragma once

// What every layout routine uses: the names of the box and option types, the two entries
// through which a routine lays its children out, and small helpers.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva-font/src/metrics.hpp"
#include "morva-layout/src/layout_box.hpp"
#include "morva-layout/src/layout_options.hpp"
#include "morva-layout/src/scoped_options.hpp"
#include "morva-parser/src/parse_node.hpp"
#include "morva-types/src/font_id.hpp"
#include "morva-types/src/math_style.hpp"
#include "morva-types/src/mode.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_layout::engine {

using layout_box::BoxContent;
using layout_box::Color;
using layout_box::FontId;
using layout_box::LayoutBox;
using layout_box::PathCommand;
using layout_options::LayoutOptions;
using layout_options::TextFontChoice;
using morva_parser::parse_node::Measurement;
using morva_parser::parse_node::NodeList;
using morva_parser::parse_node::ParseNode;
using morva_types::Mode;
using morva_types::math_style::MathStyle;
using scoped_options::FallbackGlyphMap;
using scoped_options::FallbackGlyphMetrics;
using scoped_options::LazyDelimiterCache;
using scoped_options::ScopedOptions;
using PathCommands = std::vector<PathCommand>;

// Lays one node out by the routine its kind has (dispatch.cpp).
LayoutBox layout_node(const ParseNode& node, const ScopedOptions& options);

// A list of nodes as one horizontal list with inter-atom spacing (when `spacing` is set), or,
// when it holds line breaks, as a vertical stack of such lines (expression.cpp).
LayoutBox layout_expression(const NodeList& nodes, const ScopedOptions& options, bool spacing);

// One node laid out where its box counts only by its size and by what it draws, as a script, a
// limit or a fraction's part does: a group of one node gives that node's box itself rather than
// a list holding it alone, as long as the list would measure the same (expression.cpp).
LayoutBox layout_node_unwrapped(const ParseNode& node, const ScopedOptions& options);
// The same for a list of nodes, as a delimited group's body: a list of one node gives that node's
// box under the same condition.
LayoutBox layout_list_unwrapped(const NodeList& nodes, const ScopedOptions& options);
// The same for the base of scripts, whose box also counts by whether it is a glyph: a glyph's
// italic correction tucks its subscript in, a group of one glyph does not. A group of one node
// gives that node's box under the same condition unless the box is a glyph, which keeps its list.
LayoutBox layout_base_unwrapped(const ParseNode& node, const ScopedOptions& options);

}  // namespace morva_layout::engine

namespace morva_layout::engine::detail {

namespace ms = morva_types::math_style;
using morva_font::metrics::CharMetrics;
using morva_font::metrics::CharMetricsEntry;
using morva_font::metrics::MathConstants;

using layout_box::make_box;
using ms::size_multiplier;

using morva_font::metrics::AXIS_HEIGHT;
using morva_font::metrics::TEXT_SIZE_CONSTANTS;
using morva_font::metrics::X_HEIGHT;

// The math unit: the quad of the style divided by this.
inline constexpr double MU_PER_QUAD = 18.0;

// A list laid out as one expression with inter-atom spacing.
inline LayoutBox layout_list(const NodeList& nodes, const ScopedOptions& options) {
    return layout_expression(nodes, options, true);
}

// Whether a fraction's delimiter draws anything: "." and "" stand for none.
inline bool is_real_delimiter(const std::optional<std::string>& delim) {
    return delim && !delim->empty() && *delim != ".";
}

inline const MathConstants& constants(MathStyle style) {
    return morva_font::metrics::math_constants(style);
}

// Wraps the box in a Scaled box of factor r, unless r is within 0.001 of 1.
inline LayoutBox scale_box(LayoutBox box, double r, Color color) {
    if (!(std::abs(r - 1.0) >= 0.001)) return box;
    const double w = box.width * r;
    const double h = box.height * r;
    const double d = box.depth * r;
    return make_box(BoxContent::Scaled{std::move(box), r}, w, h, d, color);
}

// `ink`, when the caller found it, is the row of the font's metrics table for exactly this font
// and code point: the display list then measures the glyph by it without finding it again.
inline LayoutBox glyph_box(std::uint32_t codepoint, FontId font, double width, double height,
                           double depth, Color color, const CharMetricsEntry* ink = nullptr) {
    return make_box(BoxContent::Glyph{codepoint, font, ink}, width, height, depth, color);
}

// Nearest integer, halves away from zero, saturated to the 64-bit range; NaN gives 0.
inline std::int64_t saturating_round(double v) {
    if (std::isnan(v)) return 0;
    constexpr double LIMIT = 9.2e18;  // a little inside the range, exactly representable
    if (v >= LIMIT) return static_cast<std::int64_t>(LIMIT);
    if (v <= -LIMIT) return -static_cast<std::int64_t>(LIMIT);
    return static_cast<std::int64_t>(std::round(v));
}

// ⌈v⌉ with the same saturation.
inline std::int64_t saturating_ceil(double v) {
    return std::isnan(v) ? 0 : saturating_round(std::ceil(v));
}

// The first character of the text; U+FFFD for a byte that starts no well-formed sequence,
// none for "".
inline std::optional<std::uint32_t> first_char(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return morva_types::utf8::decode(text, 0).cp;
}

// The style a \displaystyle-like command names.
inline MathStyle math_style_of(morva_parser::parse_node::StyleStr style) {
    using morva_parser::parse_node::StyleStr;
    switch (style) {
        case StyleStr::Display:
            return MathStyle::Display;
        case StyleStr::Text:
            return MathStyle::Text;
        case StyleStr::Script:
            return MathStyle::Script;
        case StyleStr::Scriptscript:
            return MathStyle::ScriptScript;
    }
    return MathStyle::Text;
}

inline std::optional<CharMetrics> metrics_of(FontId font, std::uint32_t codepoint) {
    return morva_font::metrics::get_char_metrics(font, codepoint);
}

// The same as the row of the font's table, null when the table lacks it: for a glyph box that
// keeps it (glyph_box's `ink`).
inline const CharMetricsEntry* metrics_row(FontId font, std::uint32_t codepoint) {
    return morva_font::metrics::find_char_metrics(font, codepoint);
}

// The row of a glyph box's character: the one the box keeps, which is that of its font and
// code point, or else looked up.
inline const CharMetricsEntry* glyph_metrics_row(const BoxContent::Glyph& glyph) {
    return glyph.ink ? glyph.ink : metrics_row(glyph.font, glyph.codepoint);
}

}  // namespace morva_layout::engine::detail
