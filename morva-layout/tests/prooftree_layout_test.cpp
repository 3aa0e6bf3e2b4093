// Proof trees as placed boxes: premises side by side over the inference line, the conclusion
// under it (or over it with the root at the top), the labels at the line's ends, and what the
// display list draws of them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "morva-layout/src/engine/prooftree.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace layout_test::prooftree_layout {
namespace {

constexpr double EPS = 1e-9;
// Text style: the line is twice the default rule thickness, 0.08, with 0.32 above and below.
constexpr double T = 0.08;
constexpr double CLEARANCE = 0.32;
constexpr double MIN_DEPTH = 0.2;

using morva_layout::engine::BranchLayout;
using morva_layout::engine::layout_proof_branch;
using morva_types::display_item::DisplayItem;

const ScopedOptions TEXT{options_in(MathStyle::Text)};

// A block `width` wide and 0.5 high, sitting on the baseline.
NodeList block(double width, double height = 0.5) {
    NodeList nodes;
    nodes.push_back(math(pn::Rule{std::nullopt, measure(width, "em"), measure(height, "em")}));
    return nodes;
}

pn::ProofBranch axiom(NodeList conclusion) {
    pn::ProofBranch branch;
    branch.conclusion = std::move(conclusion);
    branch.lineStyle = pn::ProofLineStyle::None;
    return branch;
}

pn::ProofBranch infer(NodeList conclusion, std::vector<pn::ProofBranch> premises) {
    pn::ProofBranch branch;
    branch.conclusion = std::move(conclusion);
    branch.premises = std::move(premises);
    return branch;
}

// Two axioms of width 1 over a conclusion of width 1.
pn::ProofBranch two_premises() {
    return infer(block(1), {axiom(block(1)), axiom(block(1))});
}

TEST(ProofTreeLayout, AxiomWithEmptyConclusion) {
    const BranchLayout layout = layout_proof_branch(axiom({}), TEXT);
    EXPECT_EQ(layout.width, 0.0);
    EXPECT_EQ(layout.height, 0.0);
    EXPECT_NEAR(layout.depth, MIN_DEPTH, EPS);
    ASSERT_EQ(layout.placed.size(), 1u);
    EXPECT_TRUE(layout.placed[0].box.is<BoxContent::Empty>());
    EXPECT_TRUE(layout.rules.empty());
}

TEST(ProofTreeLayout, TwoPremisesOfWidthOne) {
    const BranchLayout layout = layout_proof_branch(two_premises(), TEXT);
    // P = 1 + 2 + 1 = 4; the line reaches 0.65 beyond the outer premise conclusions.
    ASSERT_EQ(layout.rules.size(), 1u);
    const auto& line = layout.rules[0];
    EXPECT_NEAR(line.width, 4 + 0.65, EPS);
    EXPECT_NEAR(line.x, 0.0, EPS);
    EXPECT_NEAR(line.thickness, T, EPS);
    EXPECT_FALSE(line.dashed);
    EXPECT_NEAR(layout.width, 4.65, EPS);
    ASSERT_EQ(layout.placed.size(), 3u);
    EXPECT_NEAR(layout.placed[0].x, 0.325, EPS);
    EXPECT_NEAR(layout.placed[1].x, 0.325 + 1 + 2, EPS);
    EXPECT_NEAR(layout.placed[2].x, 2.325 - 0.5, EPS);
    EXPECT_NEAR(layout.conclusion_center, 2.325, EPS);
    // Premise baselines at their height 0.5, the line below their raised depth, the conclusion
    // below the line.
    EXPECT_NEAR(layout.placed[0].y, 0.5, EPS);
    EXPECT_NEAR(line.y, 0.5 + MIN_DEPTH + CLEARANCE + T / 2, EPS);
    EXPECT_NEAR(layout.height, 0.5 + MIN_DEPTH + CLEARANCE + T + CLEARANCE + 0.5, EPS);
    EXPECT_NEAR(layout.placed[2].y, layout.height, EPS);
    EXPECT_NEAR(layout.depth, MIN_DEPTH, EPS);
}

TEST(ProofTreeLayout, LineLength) {
    struct Case {
        const char* what;
        pn::ProofBranch branch;
        double line;
        double width;
    };
    const Case cases[] = {
        {"short conclusion", infer(block(0.3), {axiom(block(0.2))}), 1.12, 1.12},
        {"one wide premise, no overhang", infer(block(1), {axiom(block(2))}), 2.0, 2.0},
        {"wide conclusion", infer(block(3), {axiom(block(1))}), 3.0, 3.0},
        {"nothing at all", infer({}, {axiom({})}), 1.12, 1.12},
    };
    for (const Case& c : cases) {
        const BranchLayout layout = layout_proof_branch(c.branch, TEXT);
        ASSERT_EQ(layout.rules.size(), 1u) << c.what;
        EXPECT_NEAR(layout.rules[0].width, c.line, EPS) << c.what;
        EXPECT_NEAR(layout.width, c.width, EPS) << c.what;
        // Line and conclusion share their centre.
        EXPECT_NEAR(layout.rules[0].x + c.line / 2, layout.conclusion_center, EPS) << c.what;
    }
}

TEST(ProofTreeLayout, LabelsSitAtTheLineEnds) {
    pn::ProofBranch branch = two_premises();
    branch.leftLabel = block(1);
    branch.rightLabel = block(0.5, 1.0);
    const BranchLayout layout = layout_proof_branch(branch, TEXT);
    ASSERT_EQ(layout.placed.size(), 5u);
    const auto& line = layout.rules.at(0);
    const auto& left = layout.placed[3];
    const auto& right = layout.placed[4];
    // The left label reached left of 0: everything moved right by its width and the gap.
    EXPECT_NEAR(left.x, 0.0, EPS);
    EXPECT_NEAR(line.x, 1.08, EPS);
    EXPECT_NEAR(layout.placed[0].x, 0.325 + 1.08, EPS);
    EXPECT_NEAR(layout.conclusion_center, 2.325 + 1.08, EPS);
    EXPECT_NEAR(right.x, line.x + line.width + 0.08, EPS);
    EXPECT_NEAR(layout.width, 1.08 + 4.65 + 0.08 + 0.5, EPS);
    // Centred on the line vertically.
    EXPECT_NEAR(left.y, line.y + 0.25, EPS);
    EXPECT_NEAR(right.y, line.y + 0.5, EPS);
}

TEST(ProofTreeLayout, LineStylesKeepTheSpacing) {
    const double solid_height = layout_proof_branch(two_premises(), TEXT).height;
    pn::ProofBranch dashed = two_premises();
    dashed.lineStyle = pn::ProofLineStyle::Dashed;
    const BranchLayout dashed_layout = layout_proof_branch(dashed, TEXT);
    ASSERT_EQ(dashed_layout.rules.size(), 1u);
    EXPECT_TRUE(dashed_layout.rules[0].dashed);
    pn::ProofBranch none = two_premises();
    none.lineStyle = pn::ProofLineStyle::None;
    const BranchLayout none_layout = layout_proof_branch(none, TEXT);
    EXPECT_TRUE(none_layout.rules.empty());
    EXPECT_NEAR(none_layout.height, solid_height, EPS);
    EXPECT_NEAR(dashed_layout.height, solid_height, EPS);
}

TEST(ProofTreeLayout, RootAtTop) {
    pn::ProofBranch branch = infer(block(1), {axiom(block(1, 0.3)), axiom(block(1, 0.9))});
    branch.rootAtTop = true;
    const BranchLayout layout = layout_proof_branch(branch, TEXT);
    EXPECT_NEAR(layout.height, 0.5, EPS);
    ASSERT_EQ(layout.placed.size(), 3u);
    // The conclusion comes first, at the top.
    EXPECT_NEAR(layout.placed[0].y, 0.5, EPS);
    EXPECT_NEAR(layout.placed[0].x, 2.325 - 0.5, EPS);
    const double line_y = 0.5 + MIN_DEPTH + CLEARANCE + T / 2;
    EXPECT_NEAR(layout.rules.at(0).y, line_y, EPS);
    // Premises of different heights share one baseline under the line.
    const double premise_baseline = line_y + T / 2 + CLEARANCE + 0.9;
    EXPECT_NEAR(layout.placed[1].y, premise_baseline, EPS);
    EXPECT_NEAR(layout.placed[2].y, premise_baseline, EPS);
    EXPECT_NEAR(layout.depth, premise_baseline + MIN_DEPTH - 0.5, EPS);
}

TEST(ProofTreeLayout, PremisesShareABaselineUnderTheirTallest) {
    const BranchLayout layout = layout_proof_branch(
        infer(block(1), {axiom(block(1, 0.3)), infer(block(1, 1.5), {axiom(block(1))})}), TEXT);
    // The nested inference is 0.5 + 0.2 + 0.72 + 1.5 high; the axiom moves down to its baseline.
    const double nested = 0.5 + MIN_DEPTH + CLEARANCE + T + CLEARANCE + 1.5;
    ASSERT_EQ(layout.placed.size(), 4u);
    EXPECT_NEAR(layout.placed[0].y, nested, EPS);
    EXPECT_NEAR(layout.placed[2].y, nested, EPS);
    EXPECT_NEAR(layout.placed[1].y, 0.5, EPS);
}

TEST(ProofTreeLayout, ThroughTheDisplayList) {
    const char* tex =
        R"(\begin{prooftree}\AxiomC{A}\AxiomC{B}\dashedLine\BinaryInfC{A \land B}\end{prooftree})";
    auto nodes = morva_parser::parser::parse(tex);
    ASSERT_TRUE(nodes) << nodes.error().message;
    for (const MathStyle style : {MathStyle::Text, MathStyle::Script}) {
        const auto list = morva_layout::to_display::to_display_list(lay(*nodes, style));
        std::string glyphs;
        std::size_t lines = 0;
        for (const DisplayItem& item : list.items) {
            if (const auto* glyph = item.as<DisplayItem::Glyph>()) {
                // Upright, as \mathrm sets them.
                EXPECT_EQ(glyph->font.name(), "Main-Regular");
                glyphs += static_cast<char>(glyph->codepoint < 0x80 ? glyph->codepoint : '*');
            } else if (const auto* line = item.as<DisplayItem::Line>()) {
                ++lines;
                EXPECT_TRUE(line->dashed);
                // Twice the script size's rule thickness 0.049 there.
                const double t = style == MathStyle::Text ? T : 0.098;
                EXPECT_NEAR(line->thickness, t, 1e-6);
            }
        }
        EXPECT_EQ(glyphs, "ABA*B");
        EXPECT_EQ(lines, 1u);
        EXPECT_TRUE(std::isfinite(list.width) && std::isfinite(list.height) &&
                    std::isfinite(list.depth));
    }
}

}  // namespace
}  // namespace layout_test::prooftree_layout
