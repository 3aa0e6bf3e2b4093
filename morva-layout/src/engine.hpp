#pragma once

// The layout engine: parse nodes in, a box tree measured in em out. Every routine gives a box
// for every input; nothing here fails.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "morva-font/src/font_id.hpp"
#include "morva-layout/src/layout_box.hpp"
#include "morva-layout/src/layout_options.hpp"
#include "morva-layout/src/scoped_options.hpp"
#include "morva-parser/src/parse_node.hpp"
#include "morva-types/src/mode.hpp"

namespace morva_layout::engine {

using layout_box::BoxContent;
using layout_box::Color;
using layout_box::FontId;
using layout_box::LayoutBox;
using layout_box::PathCommand;
using layout_options::LayoutOptions;
using morva_parser::parse_node::Measurement;
using morva_parser::parse_node::NodeList;
using morva_parser::parse_node::ParseNode;
using morva_types::Mode;
using morva_types::math_style::MathStyle;
using scoped_options::FallbackGlyphMap;
using scoped_options::FallbackGlyphMetrics;
using scoped_options::ScopedOptions;
using PathCommands = std::vector<PathCommand>;

// ---- Entry and dispatch ----

// Lays a formula's nodes out as one box tree. Never fails.
LayoutBox layout(const NodeList& nodes, const LayoutOptions& options);

// Lays one node out by its kind.
LayoutBox layout_node(const ParseNode& node, const ScopedOptions& options);

// ---- Expressions and atom spacing ----

// TeX's atom classes; None takes part in no spacing.
enum class MathClass : std::uint8_t {
    Ord = 0,
    Op = 1,
    Bin = 2,
    Rel = 3,
    Open = 4,
    Close = 5,
    Punct = 6,
    Inner = 7,
    None = 255,
};

// A list of nodes as one horizontal list with inter-atom spacing (when `spacing` is set), or,
// when it holds line breaks, as a vertical stack of such lines.
LayoutBox layout_expression(const NodeList& nodes, const ScopedOptions& options, bool spacing);

// "mord", "mop", ... to the class; anything else is Ord.
MathClass mclass_str_to_math_class(std::string_view text);

// The class a node takes in inter-atom spacing.
MathClass node_math_class(const ParseNode& node);

// ---- Symbols and glyphs ----

std::uint32_t resolve_symbol_char(std::string_view text, Mode mode);
FontId select_font(std::string_view text, std::uint32_t codepoint, bool text_mode);
double missing_glyph_width_em(std::uint32_t codepoint);
FallbackGlyphMetrics missing_glyph_metrics_fallback(std::uint32_t codepoint, MathStyle style,
                                                    const FallbackGlyphMap* map);
LayoutBox layout_symbol(std::string_view text, Mode mode, const ScopedOptions& options);
// The white circle, fitted into a 0.77778 × 0.675 cell; none for every other symbol.
std::optional<LayoutBox> layout_symbol_from_render_spec(std::string_view text, Mode mode,
                                                        const ScopedOptions& options, FontId font);
// The italic correction of the first glyph of a box, looking into horizontal lists.
std::optional<double> first_glyph_italic(const LayoutBox& box);

// ---- Fractions and radicals ----

LayoutBox layout_genfrac(const morva_parser::parse_node::GenFrac& node,
                         const ScopedOptions& options);
LayoutBox layout_sqrt(const morva_parser::parse_node::Sqrt& node, const ScopedOptions& options);

// ---- Delimiters ----

LayoutBox make_stretchy_delim(std::string_view name, const ScopedOptions& options,
                              double target_height);
LayoutBox make_vert_delim_box(bool double_bar, bool enlarge, const ScopedOptions& options,
                              double target_height);
LayoutBox layout_delimsizing(const morva_parser::parse_node::DelimSizing& node,
                             const ScopedOptions& options);
double genfrac_delim_target_height(const ScopedOptions& options);
PathCommands scale_svg_path_to_em(PathCommands commands);
PathCommands map_vert_path_y_to_baseline(PathCommands commands, std::int64_t viewbox_height,
                                         double height, double depth);

// ---- Scripts and big operators ----

bool should_use_op_limits(const ParseNode& base, MathStyle style);
LayoutBox layout_supsub(const ParseNode* base, const ParseNode* sup, const ParseNode* sub,
                        const ScopedOptions& options, std::optional<FontId> font);
LayoutBox layout_op_with_limits(const ParseNode& base, const ParseNode* upper,
                                const ParseNode* lower, const ScopedOptions& options);
// The operator itself and its italic correction (the slant of its limits).
std::pair<LayoutBox, double> build_op_base(std::optional<std::string_view> name, bool symbol,
                                           const NodeList* body, const ScopedOptions& options);

// ---- Text, fonts, spaces and units ----

LayoutBox layout_text(const NodeList& nodes, const ScopedOptions& options);
LayoutBox layout_font(std::string_view font_name, const ParseNode& body,
                      const ScopedOptions& options);
LayoutBox layout_with_font(const ParseNode& node, FontId font, const ScopedOptions& options);
// Merges neighbouring glyphs of colour `color` into glyph runs, `spacing` em apart.
LayoutBox make_text_runs(std::vector<LayoutBox> boxes, Color color, double spacing);
LayoutBox layout_spacing_command(std::string_view text, MathStyle style);
// A TeX length in em of the style; 0 when the result is not a finite number.
double measurement_to_em(const Measurement& measurement, MathStyle style);

// ---- Special constructs ----

LayoutBox layout_operatorname(const NodeList& nodes, const ScopedOptions& options);
LayoutBox layout_imageof_origof(bool image, const ScopedOptions& options);

}  // namespace morva_layout::engine
