// Arrays: the body of the array-family environments (matrix, cases, aligned ...), and the node
// kind that arrays and commutative diagrams share. An array is one grid box centred on the math
// axis: cells aligned in columns, rows kept apart by struts, the jot and row gaps, vertical and
// horizontal rules, and each row's equation tag in a column of its own on the right.

#include "morva-layout/src/engine/array.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include "morva-layout/src/engine/cd.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/grid_metrics.hpp"
#include "morva-layout/src/engine/units.hpp"
#include "morva-layout/src/hbox.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

using GridData = BoxContent::GridData;

// Baselines of consecutive rows are 12 pt apart times the stretch; a row's strut reaches 70%
// of that above its baseline and 30% below.
constexpr double BASELINE_SKIP = 1.2;
constexpr double STRUT_HEIGHT = 0.7;
constexpr double STRUT_DEPTH = 0.3;
// Extra depth of every row but the last in the alignments (3 pt).
constexpr double JOT = 0.3;
// The space one more rule at a row boundary takes: a rule and the gap above it.
constexpr double RULE_PITCH =
    TEXT_SIZE_CONSTANTS.arrayRuleWidth + TEXT_SIZE_CONSTANTS.doubleRuleSep;
// TeX's largest dimension, \maxdimen, at 10 pt per em. Stretch factors and row gaps beyond it
// are no sizes anyone means, and would add up to infinity over a few rows.
constexpr double MAX_LENGTH = 1638.4;

// The most dashes all the dashed vertical rules of one grid may take; the display draws a
// dash every 8 rule thicknesses down the grid's height.
constexpr double MAX_DASHES = 100000;
constexpr double DASH_PITCH = 8 * TEXT_SIZE_CONSTANTS.arrayRuleWidth;

constexpr std::uint8_t SOLID_RULE = 0;
constexpr std::uint8_t DASHED_RULE = 1;
constexpr std::uint8_t NO_RULE = 2;

// Within ±\maxdimen; NaN, which no parse gives, as 0.
double clamp_length(double length) {
    if (std::isnan(length)) return 0.0;
    return std::clamp(length, -MAX_LENGTH, MAX_LENGTH);
}

// LaTeX's \arraycolsep for the environment: none between the halves of an alignment, a thick
// space (5 mu) scaled to script size for small matrices, 5 pt otherwise.
double column_space(const std::optional<std::string>& type, const ScopedOptions& options) {
    constexpr double SMALL_SPACE_MU = 5.0;
    constexpr double SMALL_SCALE = 0.7;
    constexpr double ARRAY_COLUMN_SPACE = 0.5;
    if (type == "align" || type == "alignat") return 0.0;
    if (type == "small") {
        return constants(options.style).quad * SMALL_SPACE_MU / MU_PER_QUAD * SMALL_SCALE /
               size_multiplier(options.style);
    }
    return ARRAY_COLUMN_SPACE;
}

// The column entries' alignment of a column: its letter, centred without one.
std::uint8_t align_of(std::string_view text) {
    return text.empty() ? 'c' : static_cast<std::uint8_t>(text.front());
}

// The rule a separator entry draws.
std::uint8_t rule_of(std::string_view text) {
    return text == "|" ? SOLID_RULE : text == ":" ? DASHED_RULE : NO_RULE;
}

// The columns' alignments, the gaps between them, the pads outside them (with `hskip`) and the
// rule at each boundary, written straight into the grid rather than planned in lists of their
// own first. The k-th align entry describes column k; a separator marks the boundary after the
// columns described before it. Columns without an entry are centred, `space` on either side.
void set_columns(GridData& grid, const std::optional<std::vector<pn::AlignSpec>>& cols,
                 std::size_t count, double space, bool hskip) {
    grid.col_aligns.assign(count, 'c');
    grid.col_gaps.assign(count > 0 ? count - 1 : 0, space + space);
    grid.col_lines.assign(count + 1, NO_RULE);
    double first_pregap = space;
    double last_postgap = space;  // of the last column described so far
    std::size_t k = 0;
    for (const pn::AlignSpec& entry : cols ? std::span(*cols) : std::span<const pn::AlignSpec>()) {
        const std::string_view text = entry.align ? std::string_view(*entry.align) : "";
        if (entry.type == pn::AlignType::Separator) {
            if (k <= count) grid.col_lines[k] = rule_of(text);
            continue;
        }
        if (k < count) {
            grid.col_aligns[k] = align_of(text);
            const double pregap = entry.pregap.value_or(space);
            const double postgap = entry.postgap.value_or(space);
            if (k == 0) first_pregap = pregap;
            if (k > 0) grid.col_gaps[k - 1] = last_postgap + pregap;
            if (k + 1 < count) grid.col_gaps[k] = postgap + space;
            last_postgap = postgap;
        }
        ++k;
    }
    if (hskip && count > 0) {
        grid.left_pad = first_pregap;
        grid.right_pad = k >= count ? last_postgap : space;
    }
}

// A list is never less than 0 high or deep; a lone box that is gets a list around it, in place.
void keep_as_list(LayoutBox& box) {
    if (box.height >= 0 && box.depth >= 0) return;
    std::vector<LayoutBox> children;
    children.push_back(std::move(box));
    box = hbox::make_hbox(std::move(children));
}

// The options the cells are laid out with. The environments give every cell of an array the
// same style, so the options of that style are made once for the array instead of copied for
// each cell.
class CellOptions {
  public:
    explicit CellOptions(const ScopedOptions& options) : base_(options) {}

    const ScopedOptions& base() const { return base_; }
    const ScopedOptions& in_style(MathStyle style) {
        if (!styled_ || styled_->style != style) styled_.emplace(base_.with_style(style));
        return *styled_;
    }

  private:
    const ScopedOptions& base_;
    std::optional<ScopedOptions> styled_;
};

// One node's box, kept as a list would be (keep_as_list). Apart from its callers, whose other
// returns would have the box moved out of a named one instead of built in the caller's place.
LayoutBox laid_out_as_list(const ParseNode& node, const ScopedOptions& options) {
    LayoutBox box = layout_node(node, options);
    keep_as_list(box);
    return box;
}

// Nodes as one expression. Most cells hold a single node, which has no neighbours to space
// from: it is laid out on its own, without a list of one box around it.
LayoutBox layout_cell_nodes(const NodeList& nodes, const ScopedOptions& options) {
    if (nodes.size() == 1 && !nodes.front().is<pn::Cr>()) {
        return laid_out_as_list(nodes.front(), options);
    }
    return layout_list(nodes, options);
}

// Whether scale_box leaves a box of this factor as it is.
bool keeps_size(double factor) {
    return !(std::abs(factor - 1.0) >= 0.001);
}

// A cell's nodes in a style of their own, brought to the array's size. A style of the array's
// size (text cells of a display formula) gives the box as it is, built in the caller's place,
// rather than moved through scale_box and the shell it leaves destroyed.
LayoutBox layout_styled_cell(const NodeList& nodes, MathStyle style, CellOptions& options) {
    const MathStyle outer = options.base().style;
    if (style == outer) return layout_cell_nodes(nodes, options.in_style(style));
    const double factor = size_multiplier(style) / size_multiplier(outer);
    if (keeps_size(factor)) return layout_cell_nodes(nodes, options.in_style(style));
    return scale_box(layout_cell_nodes(nodes, options.in_style(style)), factor,
                     options.base().color);
}

// One cell as one expression: an ordgroup's children, or the cell itself. The cells the
// environments make, a styling node around one ordgroup, are laid out as the group's children
// in the cell's style directly: the box the styling node would give, without the list holding
// a single list that every cell would otherwise build, measure and walk.
LayoutBox layout_cell(const ParseNode& cell, CellOptions& options) {
    if (const auto* group = cell.as<pn::OrdGroup>()) {
        return layout_cell_nodes(group->body, options.base());
    }
    if (const auto* styling = cell.as<pn::Styling>(); styling && styling->body.size() == 1) {
        if (const auto* group = styling->body.front().as<pn::OrdGroup>()) {
            return layout_styled_cell(group->body, math_style_of(styling->style), options);
        }
    }
    return laid_out_as_list(cell, options.base());
}

// Every row with one cell per column, short rows padded with empty cells.
layout_box::GridRows layout_cells(const pn::Array& node, std::size_t count,
                                  const ScopedOptions& options) {
    CellOptions cell_options(options);
    layout_box::GridRows rows;
    rows.reserve(node.body.size());
    for (const NodeList& row : node.body) {
        std::vector<LayoutBox>& cells = rows.emplace_back();
        cells.reserve(count);
        for (const ParseNode& cell : row) {
            cells.emplace_back(
                layout_box::BuiltBy{[&] { return layout_cell(cell, cell_options); }});
        }
        cells.resize(count);
    }
    return rows;
}

std::size_t widest_row(const pn::Array& node) {
    std::size_t widest = 0;
    for (const NodeList& row : node.body) widest = std::max(widest, row.size());
    return widest;
}

// The jot, the row gaps given after "\\", and the room that stacked rules take.
void space_rows(const pn::Array& node, double skip, const ScopedOptions& options,
                GridMetrics& metrics) {
    const std::size_t rows = metrics.row_heights.size();
    if (node.addJot.value_or(false) && rows >= 2) {
        for (std::size_t r = 0; r + 1 < rows; ++r) metrics.row_depths[r] += JOT;
    }
    for (std::size_t r = 0; r < std::min(rows, node.rowGaps.size()); ++r) {
        if (!node.rowGaps[r]) continue;
        const double gap = clamp_length(measurement_to_em(*node.rowGaps[r], options.style));
        if (gap > 0) {
            metrics.row_depths[r] = std::max(metrics.row_depths[r], STRUT_DEPTH * skip + gap);
        }
    }
    const auto& rules = node.hLinesBeforeRow;
    const auto extra = [&](std::size_t boundary) {
        const std::size_t p = boundary < rules.size() ? rules[boundary].size() : 0;
        return p >= 2 ? static_cast<double>(p - 1) * RULE_PITCH : 0.0;
    };
    metrics.row_heights[0] += extra(0);
    for (std::size_t r = 0; r < rows; ++r) metrics.row_depths[r] += extra(r + 1);
}

// One rule list per row boundary: missing ones empty, extra ones dropped.
std::vector<std::vector<bool>> row_rules(const pn::Array& node, std::size_t rows) {
    std::vector<std::vector<bool>> lines(rows + 1);
    for (std::size_t b = 0; b < std::min(lines.size(), node.hLinesBeforeRow.size()); ++b) {
        lines[b] = node.hLinesBeforeRow[b];
    }
    return lines;
}

// Explicit tags, one per row, in text style at least; none unless every row has an entry.
layout_box::BlockList<layout_box::OptOwned<LayoutBox>> layout_tags(const pn::Array& node,
                                                                   const ScopedOptions& options) {
    layout_box::BlockList<layout_box::OptOwned<LayoutBox>> tags;
    if (!node.tags || node.tags->size() != node.body.size()) return tags;
    const MathStyle style = ms::text_at_least(options.style);
    const double factor = size_multiplier(style) / size_multiplier(options.style);
    const ScopedOptions tag_options = options.with_style(style);
    tags.resize(node.body.size());
    for (std::size_t r = 0; r < node.tags->size(); ++r) {
        const auto* tag = std::get_if<pn::ArrayTag::Explicit>(&(*node.tags)[r].value);
        if (!tag || tag->body.empty()) continue;
        tags[r] = scale_box(layout_list(tag->body, tag_options), factor, options.color);
    }
    return tags;
}

// A grid so tall, or with so many dashed rules, that its dashes would run into the hundreds
// of thousands draws those rules solid: the same lines, in a handful of rectangles instead of
// more items than a display list can hold.
void bound_dashes(layout_box::BlockList<std::uint8_t>& lines, double total_height) {
    const double dashed = static_cast<double>(std::count(lines.begin(), lines.end(), DASHED_RULE));
    if (dashed == 0 || dashed * std::ceil(total_height / DASH_PITCH) <= MAX_DASHES) return;
    std::replace(lines.begin(), lines.end(), DASHED_RULE, SOLID_RULE);
}

double sum(std::span<const double> values) {
    double total = 0.0;
    for (double v : values) total += v;
    return total;
}

}  // namespace

void place_tags(GridData& grid, layout_box::BlockList<layout_box::OptOwned<LayoutBox>> tags) {
    for (const auto& tag : tags) {
        if (tag) grid.tag_width = std::max(grid.tag_width, tag->width);
    }
    if (grid.tag_width > 0) grid.tag_gap = grid.tag_width > 2 ? 1.0 : 1.1;
    grid.tags = std::move(tags);
}

LayoutBox layout_array(const pn::Array& node, const ScopedOptions& options) {
    if (node.body.empty()) return layout_box::empty_box();
    const std::size_t count = widest_row(node);

    const double skip = clamp_length(node.arraystretch * BASELINE_SKIP);
    layout_box::GridRows rows = layout_cells(node, count, options);
    GridMetrics metrics =
        GridMetrics::measure(rows, count, STRUT_HEIGHT * skip, STRUT_DEPTH * skip);
    space_rows(node, skip, options, metrics);

    layout_box::Owned<GridData> grid{GridData{}};
    set_columns(*grid, node.cols, count, column_space(node.colSeparationType, options),
                node.hskipBeforeAndAfter.value_or(false));
    grid->row_lines = row_rules(node, rows.size());
    grid->body_width =
        grid->left_pad + sum(metrics.col_widths) + sum(grid->col_gaps) + grid->right_pad;
    place_tags(*grid, layout_tags(node, options));

    const double total = sum(metrics.row_heights) + sum(metrics.row_depths);
    bound_dashes(grid->col_lines, total);
    const double height = total / 2 + AXIS_HEIGHT;
    const double width = grid->body_width + grid->tag_gap + grid->tag_width;
    grid->top = height;
    grid->rows = std::move(rows);
    grid->col_widths = std::move(metrics.col_widths);
    grid->row_heights = std::move(metrics.row_heights);
    grid->row_depths = std::move(metrics.row_depths);
    return make_box(BoxContent::Grid{std::move(grid)}, width, height, total - height,
                    options.color);
}

}  // namespace morva_layout::engine

namespace morva_layout::engine::array {

namespace {

namespace pn = morva_parser::parse_node;

LayoutBox layout_array_node(const pn::Array& node, const ScopedOptions& options) {
    return node.isCD.value_or(false) ? layout_cd(node, options) : layout_array(node, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_array_node>();
}

}  // namespace morva_layout::engine::array
