// Proof trees. A branch stands its premises side by side, draws the inference line under them
// and its conclusion under the line (or all of it the other way up with the root at the top),
// with the labels at the ends of the line. Every conclusion and label of the tree ends up in one
// list of placed boxes, positioned from the tree's top-left corner.

#include "morva-layout/src/engine/prooftree.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/font.hpp"

namespace morva_layout::engine::prooftree {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

using layout_box::PlacedBox;
using layout_box::ProofRule;

constexpr double PREMISE_GAP = 2.0;
// How far the line of two or more premises reaches beyond their outer conclusions, in all.
constexpr double LINE_OVERHANG = 0.65;
constexpr double MIN_LINE_LENGTH = 1.12;
// Between the line and what stands above and below it.
constexpr double LINE_CLEARANCE = 0.32;
constexpr double LABEL_GAP = 0.08;
constexpr double MIN_LINE_THICKNESS = 0.08;
constexpr double MIN_CONCLUSION_DEPTH = 0.2;

double line_thickness(const ScopedOptions& options) {
    return std::max(2 * constants(options.style).defaultRuleThickness, MIN_LINE_THICKNESS);
}

LayoutBox layout_conclusion(const pn::ProofBranch& branch, const ScopedOptions& options) {
    LayoutBox conclusion = layout_proof_roman_content(branch.conclusion, options);
    conclusion.depth = std::max(conclusion.depth, MIN_CONCLUSION_DEPTH);
    return conclusion;
}

BranchLayout axiom(LayoutBox conclusion) {
    BranchLayout layout;
    layout.width = conclusion.width;
    layout.height = conclusion.height;
    layout.depth = conclusion.depth;
    layout.conclusion_width = conclusion.width;
    layout.conclusion_center = conclusion.width / 2;
    layout.placed.push_back(PlacedBox{std::move(conclusion), 0.0, layout.height});
    return layout;
}

// A premise's entries and lines, moved by (dx, dy), appended to the branch's.
void append_moved(BranchLayout& premise, double dx, double dy, BranchLayout& into) {
    for (PlacedBox& entry : premise.placed) {
        entry.x += dx;
        entry.y += dy;
        into.placed.push_back(std::move(entry));
    }
    for (ProofRule& rule : premise.rules) {
        rule.x += dx;
        rule.y += dy;
        into.rules.push_back(rule);
    }
}

// Room for the premises' entries and lines and the branch's own conclusion, two labels and
// line, so that gathering them up the tree moves each entry once per level, not again as the
// list grows.
void reserve_for(const std::vector<BranchLayout>& premises, BranchLayout& into) {
    std::size_t placed = 3;
    std::size_t rules = 1;
    for (const BranchLayout& premise : premises) {
        placed += premise.placed.size();
        rules += premise.rules.size();
    }
    into.placed.reserve(placed);
    into.rules.reserve(rules);
}

// Where the premises stand side by side, from the left edge of the first.
struct PremiseRow {
    std::vector<double> offsets;
    double width = 0.0;   // the premises and the gaps between them
    double left = 0.0;    // the left edge of the leftmost premise conclusion
    double right = 0.0;   // the right edge of the rightmost one
    double height = 0.0;  // the largest premise height
    double depth = 0.0;   // the largest premise depth
};

PremiseRow arrange(const std::vector<BranchLayout>& premises) {
    PremiseRow row;
    row.left = premises.front().conclusion_center;
    row.right = row.left;
    row.height = premises.front().height;
    row.depth = premises.front().depth;
    double x = 0.0;
    for (const BranchLayout& premise : premises) {
        if (!row.offsets.empty()) x += PREMISE_GAP;
        row.offsets.push_back(x);
        const double half = premise.conclusion_width / 2;
        row.left = std::min(row.left, x + premise.conclusion_center - half);
        row.right = std::max(row.right, x + premise.conclusion_center + half);
        row.height = std::max(row.height, premise.height);
        row.depth = std::max(row.depth, premise.depth);
        x += premise.width;
    }
    row.width = x;
    return row;
}

// A label centred on the line vertically, set in text style at least.
PlacedBox label_at(const NodeList& nodes, const ScopedOptions& options, double line_y) {
    LayoutBox box =
        layout_proof_roman_content(nodes, options.with_style(ms::text_at_least(options.style)));
    const double y = line_y + (box.height - box.depth) / 2;
    return PlacedBox{std::move(box), 0.0, y};
}

// Nothing reaches left of 0 or beyond the width; the depth covers every entry.
void fit_extent(BranchLayout& layout) {
    double least = 0.0;
    double most = layout.width;
    double lowest = layout.height;
    for (const PlacedBox& entry : layout.placed) {
        least = std::min(least, entry.x);
        most = std::max(most, entry.x + entry.box.width);
        lowest = std::max(lowest, entry.y + entry.box.depth);
    }
    for (const ProofRule& rule : layout.rules) {
        least = std::min(least, rule.x);
        most = std::max(most, rule.x + rule.width);
    }
    if (least < 0) {
        for (PlacedBox& entry : layout.placed) entry.x -= least;
        for (ProofRule& rule : layout.rules) rule.x -= least;
        layout.conclusion_center -= least;
    }
    layout.width = most - least;
    layout.depth = std::max(lowest - layout.height, 0.0);
}

BranchLayout inference(const pn::ProofBranch& branch, LayoutBox conclusion,
                       const ScopedOptions& options) {
    std::vector<BranchLayout> premises;
    premises.reserve(branch.premises.size());
    for (const pn::ProofBranch& premise : branch.premises) {
        premises.push_back(layout_proof_branch(premise, options));
    }
    const PremiseRow row = arrange(premises);
    const double t = line_thickness(options);
    const double cw = conclusion.width;
    const double overhang = premises.size() >= 2 ? LINE_OVERHANG : 0.0;
    const double line_length = std::max({row.right - row.left + overhang, cw, MIN_LINE_LENGTH});

    BranchLayout layout;
    reserve_for(premises, layout);
    layout.width = std::max({row.width, line_length, cw});
    layout.conclusion_width = cw;
    const double start = (layout.width - row.width) / 2;
    layout.conclusion_center = (row.left + row.right) / 2 + start;
    const double line_x = layout.conclusion_center - line_length / 2;

    // The baseline of every premise conclusion, of the line's centre and of the conclusion.
    double premise_baseline = row.height;
    double line_y = row.height + row.depth + LINE_CLEARANCE + t / 2;
    layout.height = line_y + t / 2 + LINE_CLEARANCE + conclusion.height;
    if (branch.rootAtTop) {
        layout.height = conclusion.height;
        line_y = conclusion.height + conclusion.depth + LINE_CLEARANCE + t / 2;
        premise_baseline = line_y + t / 2 + LINE_CLEARANCE + row.height;
    }

    PlacedBox placed_conclusion{std::move(conclusion), layout.conclusion_center - cw / 2,
                                layout.height};
    if (branch.rootAtTop) layout.placed.push_back(std::move(placed_conclusion));
    for (std::size_t i = 0; i < premises.size(); ++i) {
        append_moved(premises[i], start + row.offsets[i], premise_baseline - premises[i].height,
                     layout);
    }
    if (!branch.rootAtTop) layout.placed.push_back(std::move(placed_conclusion));
    if (branch.leftLabel) {
        PlacedBox label = label_at(*branch.leftLabel, options, line_y);
        label.x = line_x - LABEL_GAP - label.box.width;
        layout.placed.push_back(std::move(label));
    }
    if (branch.rightLabel) {
        PlacedBox label = label_at(*branch.rightLabel, options, line_y);
        label.x = line_x + line_length + LABEL_GAP;
        layout.placed.push_back(std::move(label));
    }
    if (branch.lineStyle != pn::ProofLineStyle::None) {
        layout.rules.push_back(ProofRule{line_x, line_y, line_length, t,
                                         branch.lineStyle == pn::ProofLineStyle::Dashed});
    }
    fit_extent(layout);
    return layout;
}

// The tree's baseline is its root conclusion's.
LayoutBox layout_proof_tree(const pn::ProofTree& node, const ScopedOptions& options) {
    BranchLayout root = layout_proof_branch(node.tree, options);
    return make_box(BoxContent::Placed{std::move(root.placed), std::move(root.rules)}, root.width,
                    root.height, root.depth, options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_proof_tree>();
}

}  // namespace morva_layout::engine::prooftree

namespace morva_layout::engine {

LayoutBox layout_proof_roman_content(const NodeList& nodes, const ScopedOptions& options) {
    if (nodes.empty()) return layout_box::empty_box();
    return layout_font_list("mathrm", nodes, options);
}

BranchLayout layout_proof_branch(const morva_parser::parse_node::ProofBranch& branch,
                                 const ScopedOptions& options) {
    LayoutBox conclusion = prooftree::layout_conclusion(branch, options);
    if (branch.premises.empty()) return prooftree::axiom(std::move(conclusion));
    return prooftree::inference(branch, std::move(conclusion), options);
}

}  // namespace morva_layout::engine
