// Flattening box trees into positioned drawing commands.

#include "morva-layout/src/to_display.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "morva-layout/src/hbox.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace layout_test {
namespace {

using morva_layout::layout_box::make_box;
using morva_layout::layout_box::PathCommand;
using morva_layout::to_display::to_display_list;
using morva_types::display_item::DisplayItem;
using morva_types::display_item::DisplayList;
using morva_types::font_id::FontId;

DisplayList display(const NodeList& nodes, MathStyle style = MathStyle::Text) {
    return to_display_list(lay(nodes, style));
}

void expect_same_commands(const std::vector<PathCommand>& a, const std::vector<PathCommand>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == b[i]) << "command " << i;
}

TEST(DisplayList, EmptyRootKeepsItsSize) {
    const DisplayList list = to_display_list(make_box(BoxContent::Empty{}, 1, 2, 3));
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.width, 1);
    EXPECT_EQ(list.height, 2);
    EXPECT_EQ(list.depth, 3);
}

TEST(DisplayList, GlyphsSitOnTheBaseline) {
    const DisplayList list = display({mathord("a"), bin("+"), mathord("b")});
    ASSERT_EQ(list.items.size(), 3u);
    const auto* a = list.items[0].as<DisplayItem::Glyph>();
    const auto* b = list.items[2].as<DisplayItem::Glyph>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->font.name(), "Math-Italic");
    EXPECT_NEAR(a->y, list.height, 1e-12);
    EXPECT_NEAR(b->x, 0.52859 + 0.77778 + 8.0 / 18, 1e-9);
}

TEST(DisplayList, FractionBarComesAfterItsNumeratorAndDenominator) {
    const DisplayList list = display({frac(textord("1"), textord("2"))}, MathStyle::Display);
    ASSERT_EQ(list.items.size(), 3u);
    const auto* bar = list.items[2].as<DisplayItem::Line>();
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->y, list.height - 0.25, 1e-12);  // centred on the axis
    EXPECT_NEAR(bar->x, 0.12, 1e-12);
    EXPECT_NEAR(bar->width, 0.5, 1e-12);

    ParseNode atop = frac(textord("1"), textord("2"));
    atop.as<pn::GenFrac>()->hasBarLine = false;
    EXPECT_EQ(display({atop}).items.size(), 2u);
}

TEST(DisplayList, OverlineComesAfterTheLetter) {
    const DisplayList list = display({math(pn::Overline{mathord("x")})});
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_TRUE(list.items[0].is<DisplayItem::Glyph>());
    EXPECT_TRUE(list.items[1].is<DisplayItem::Line>());
}

TEST(DisplayList, RadicalDrawsIndexSignRuleAndBody) {
    const DisplayList list = display({sqrt(mathord("x"), textord("3"))});
    ASSERT_EQ(list.items.size(), 4u);
    const auto* index = list.items[0].as<DisplayItem::Glyph>();
    const auto* sign = list.items[1].as<DisplayItem::Glyph>();
    const auto* rule = list.items[2].as<DisplayItem::Rect>();
    const auto* body = list.items[3].as<DisplayItem::Glyph>();
    ASSERT_TRUE(index && sign && rule && body);
    EXPECT_EQ(sign->codepoint, 0x221Au);
    EXPECT_EQ(sign->font.name(), "Main-Regular");
    EXPECT_NEAR(index->scale, 0.5, 1e-12);
    EXPECT_LE(index->x + 0.5 * 0.5, sign->x);  // the index stays left of the sign
    // The sign's top and the rule's top both lie the rule thickness below the box top.
    EXPECT_NEAR(sign->y - 0.8, 0.04, 1e-9);
    EXPECT_NEAR(rule->y, 0.04, 1e-9);
    EXPECT_NEAR(rule->x, body->x, 1e-12);
}

TEST(DisplayList, ScalesAccumulate) {
    // A box scaled by 0.7 inside a numerator of factor 0.5.
    LayoutBox glyph = make_box(BoxContent::Glyph{'x', FontId::MathItalic}, 1, 0.5, 0);
    LayoutBox scaled = make_box(BoxContent::Scaled{std::move(glyph), 0.7}, 0.7, 0.35, 0);
    LayoutBox frac_box =
        make_box(BoxContent::Fraction{std::move(scaled), make_box(BoxContent::Empty{}, 0, 0, 0),
                                      1.0, 0.0, 0.0, 0.5, 0.5},
                 0.35, 1.2, 0);
    const DisplayList list = to_display_list(frac_box);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_NEAR(list.items[0].as<DisplayItem::Glyph>()->scale, 0.35, 1e-12);
}

TEST(DisplayList, InkOutsideTheRootWidensTheExtent) {
    // A zero-size root with a path rising 0.3 above the baseline: everything moves down.
    LayoutBox rising = make_box(
        BoxContent::Path{{PathCommand::move_to(0, 0), PathCommand::line_to(0, -0.3)}, true}, 0, 0,
        0);
    const DisplayList list = to_display_list(rising);
    EXPECT_NEAR(list.height, 0.3, 1e-12);
    EXPECT_NEAR(list.items[0].as<DisplayItem::Path>()->y, 0.3, 1e-12);

    // A root 1 em wide whose ink starts left of it keeps its width and its items.
    LayoutBox left = make_box(
        BoxContent::Path{{PathCommand::move_to(-0.2, 0), PathCommand::line_to(0.5, 0)}, true}, 1, 0,
        0);
    const DisplayList wide = to_display_list(left);
    EXPECT_EQ(wide.width, 1);
    EXPECT_EQ(wide.items[0].as<DisplayItem::Path>()->x, 0);

    // A CJK glyph counts only as its origin point.
    const DisplayList cjk = display({mathord("中")});
    EXPECT_NEAR(cjk.height, 0.92, 1e-12);
    EXPECT_NEAR(cjk.depth, 0.0, 1e-12);
}

// A path's ink is the part of it near its origin, measured after scaling; a path with a
// non-finite point is left out whole.
TEST(DisplayList, PathInkIgnoresFarPointsAndDropsNonFinitePaths) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<PathCommand> commands;
        double scale;
        bool drawn;
        double width;   // of the list, from the ink: the root is 0 wide
        double height;  // the ink above the baseline
    };
    const Case cases[] = {
        {"near only",
         {PathCommand::move_to(0, 0), PathCommand::line_to(0.5, -0.2)},
         1,
         true,
         0.5,
         0.2},
        {"far point ignored",
         {PathCommand::move_to(0, 0), PathCommand::line_to(0.5, -0.2),
          PathCommand::line_to(400, -300)},
         1,
         true,
         0.5,
         0.2},
        {"far point brought near by the scale",
         {PathCommand::move_to(0, 0), PathCommand::line_to(400, -300)},
         0.1,
         true,
         40,
         30},
        {"control points count",
         {PathCommand::move_to(0, 0), PathCommand::cubic_to(1, -2, 3, 0, 4, 0),
          PathCommand::quad_to(5, 1, 6, 0)},
         0.5,
         true,
         3,
         1},
        {"NaN point",
         {PathCommand::move_to(0, 0), PathCommand::line_to(std::nan(""), 1)},
         1,
         false,
         0,
         0},
        {"infinite far point",
         {PathCommand::move_to(0, 0), PathCommand::line_to(inf, 0)},
         1,
         false,
         0,
         0},
        {"NaN control point",
         {PathCommand::move_to(0, 0), PathCommand::cubic_to(0, std::nan(""), 1, 0, 1, 1)},
         1,
         false,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutBox path = make_box(BoxContent::Path{c.commands, true}, 0, 0, 0);
        const DisplayList list =
            to_display_list(make_box(BoxContent::Scaled{std::move(path), c.scale}, 0, 0, 0));
        ASSERT_EQ(list.items.size(), c.drawn ? 1u : 0u);
        EXPECT_NEAR(list.width, c.width, 1e-12);
        EXPECT_NEAR(list.height, c.height, 1e-12);
        if (!c.drawn) continue;
        const auto* drawn = list.items[0].as<DisplayItem::Path>();
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->commands.size(), c.commands.size());
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            EXPECT_TRUE(drawn->commands[i].kind == c.commands[i].kind);
        }
        EXPECT_NEAR(drawn->commands.back().x, c.scale * c.commands.back().x, 1e-12);
        EXPECT_NEAR(drawn->commands.back().y, c.scale * c.commands.back().y, 1e-12);
    }
}

// A path box measures its points once, when it is made, and its items scale those bounds; a
// path of a box's own (the stroke of a PathWithBox) is measured as it is drawn. At every scale,
// and for a path that several boxes share, both give the same item and the same ink, and an
// item drawn at its box's size shares the box's commands.
TEST(DisplayList, SharedPathsScaleTheirBoundsExactly) {
    const std::vector<PathCommand> shape = {
        PathCommand::move_to(0.1, -0.3),    PathCommand::cubic_to(0.3, -0.9, 0.7, 0.2, 1.3, 0.1),
        PathCommand::line_to(1e-300, 0.25), PathCommand::quad_to(-0.4, 0.5, 0.2, -0.6),
        PathCommand::line_to(420, -333),    PathCommand::close()};
    const double huge = std::numeric_limits<double>::max() / 2;
    for (const double scale : {1.0, 0.7, 1.0 / 3, 2.5, 0.0, -1.0, 1e-10, huge, 40.0}) {
        SCOPED_TRACE(scale);
        const auto drawn = [scale](LayoutBox box) {
            return to_display_list(make_box(BoxContent::Scaled{std::move(box), scale}, 0, 0, 0));
        };
        const morva_types::shared_path::SharedPath shared = shape;
        std::vector<LayoutBox> twice;
        twice.push_back(make_box(BoxContent::Path{shared, false}, 0, 0, 0));
        twice.push_back(make_box(BoxContent::Path{shared, false}, 0, 0, 0));
        const DisplayList from_shared = drawn(morva_layout::hbox::make_hbox(std::move(twice)));
        const DisplayList from_own = drawn(make_box(
            BoxContent::PathWithBox{shape, make_box(BoxContent::Empty{}, 0, 0, 0)}, 0, 0, 0));
        // A scale that takes a point past the largest double leaves the path out.
        ASSERT_EQ(from_own.items.size(), scale == huge ? 0u : 1u);
        ASSERT_EQ(from_shared.items.size(), 2 * from_own.items.size());
        for (const DisplayItem& item : from_shared.items) {
            EXPECT_EQ(item, from_own.items[0]);
            // An item at its box's own size holds the box's commands; a scaled one, a copy.
            const auto& drawn = item.as<DisplayItem::Path>()->commands.commands();
            EXPECT_EQ(&drawn == &shared.commands(), scale == 1.0);
        }
        EXPECT_EQ(from_shared.width, from_own.width);
        EXPECT_EQ(from_shared.height, from_own.height);
        EXPECT_EQ(from_shared.depth, from_own.depth);
        expect_same_commands(shared.commands(), shape);
    }
}

// A tree handed over for good gives the list a tree kept by its owner gives, its paths moved
// rather than copied; the kept tree's paths are left as they were.
TEST(DisplayList, HandedOverTreeGivesTheSameList) {
    const char* const formulas[] = {
        "x \\xleftarrow{f} y \\xrightarrow[under]{over} z",
        "\\overbrace{a + b}^{n} \\widehat{xyz}",
        "\\left( \\frac{a}{b} \\right) \\sqrt{\\frac{a}{\\frac{b}{c}}}",
        "\\begin{CD} A @>f>> B \\\\ @VgVV @AAhA \\\\ C @= D \\end{CD}",
        "a^2 + b^2",
    };
    for (const char* tex : formulas) {
        SCOPED_TRACE(tex);
        auto nodes = morva_parser::parser::parse(tex);
        ASSERT_TRUE(nodes.has_value());
        const LayoutBox kept = lay(*nodes, MathStyle::Display);
        const DisplayList from_kept = to_display_list(kept);
        LayoutBox handed = kept;
        const DisplayList from_handed = to_display_list(std::move(handed));
        EXPECT_EQ(from_handed.items, from_kept.items);
        EXPECT_EQ(from_handed.width, from_kept.width);
        EXPECT_EQ(from_handed.height, from_kept.height);
        EXPECT_EQ(from_handed.depth, from_kept.depth);
        EXPECT_EQ(to_display_list(kept).items, from_kept.items);
    }
}

// Whatever sizes reach it, the painter gets only finite numbers.
TEST(DisplayList, NonFiniteNumbersNeverReachThePainter) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<LayoutBox> children;
    children.push_back(make_box(BoxContent::Kern{}, inf, 0, 0));
    children.push_back(make_box(BoxContent::Glyph{'x', FontId::MathItalic}, 0.5, 0.43, 0));
    children.push_back(make_box(BoxContent::Rule{std::nan(""), 0}, 1, 1, 0));
    LayoutBox root = morva_layout::hbox::make_hbox(std::move(children));
    root.height = inf;
    const DisplayList list = to_display_list(root);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.width, 0.0);
    EXPECT_EQ(list.height, 0.0);
    EXPECT_TRUE(std::isfinite(list.depth));
}

// A glyph is drawn when its origin and scale are finite, even when a corner of its box is not
// (its ink then leaves that corner out), and dropped otherwise; the common glyph tests only its
// corners, so each way a number goes wrong is tried.
TEST(DisplayList, GlyphIsDrawnOnlyFromFiniteOriginAndScale) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double lead;   // the kern before the glyph
        double raise;  // of the glyph
        double scale;  // of the kern and the glyph
        bool drawn;
    };
    const Case cases[] = {
        {"finite", 1, 0, 1, true},
        {"right corner past the largest number", 1.7, 0, 1e308, true},
        {"top corner past the largest number", 0, 1.5, 1e308, true},
        {"infinite scale", 1, 0, inf, false},
        {"scale not a number", 1, 0, std::nan(""), false},
        {"infinite origin", inf, 0, 1, false},
        {"origin not a number", 1, std::nan(""), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutBox glyph = make_box(BoxContent::Glyph{'x', FontId::MathItalic}, 0.57, 0.43, 0);
        LayoutBox raised = make_box(BoxContent::Raised{std::move(glyph), c.raise}, 0.57, 0.43, 0);
        std::vector<LayoutBox> children;
        children.push_back(make_box(BoxContent::Kern{}, c.lead, 0, 0));
        children.push_back(std::move(raised));
        LayoutBox line = morva_layout::hbox::make_hbox(std::move(children));
        const DisplayList list =
            to_display_list(make_box(BoxContent::Scaled{std::move(line), c.scale}, 1, 1, 0));
        EXPECT_EQ(list.items.size(), c.drawn ? 1u : 0u);
        EXPECT_TRUE(morva_types::display_item::all_finite(list));
    }
}

// A one-cell grid 1 em tall with a dashed rule on its left and two rules above its row.
LayoutBox one_cell_grid() {
    BoxContent::GridData g;
    std::vector<LayoutBox> row;
    row.push_back(make_box(BoxContent::Glyph{'x', FontId::MathItalic}, 0.5, 0.43, 0));
    g.rows.push_back(std::move(row));
    g.col_widths = {0.5};
    g.col_aligns = {'c'};
    g.row_heights = {0.7};
    g.row_depths = {0.3};
    g.col_lines = {1, 2};
    g.row_lines = {{false, true}, {}};
    g.top = 0.7;
    g.body_width = 0.5;
    return make_box(BoxContent::Grid{std::move(g)}, 0.5, 0.7, 0.3);
}

TEST(DisplayList, GridRulesComeBeforeCells) {
    const DisplayList list = to_display_list(one_cell_grid());
    // Two horizontal rules, four dashes of 4t with 4t gaps over the grid's 1 em, one glyph.
    ASSERT_EQ(list.items.size(), 7u);
    const auto* first = list.items[0].as<DisplayItem::Line>();
    const auto* second = list.items[1].as<DisplayItem::Line>();
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(second->y - first->y, 0.04 + 0.2, 1e-12);
    EXPECT_TRUE(second->dashed);
    const auto* last_dash = list.items[5].as<DisplayItem::Rect>();
    ASSERT_NE(last_dash, nullptr);
    // Half the top rule sticks out above the grid, so everything moved down by 0.02.
    EXPECT_NEAR(last_dash->y, 3 * 0.32 + 0.02, 1e-12);
    EXPECT_NEAR(list.height, 0.72, 1e-12);
    EXPECT_NEAR(last_dash->height, 0.04, 1e-12);
    EXPECT_TRUE(list.items[6].is<DisplayItem::Glyph>());
}

// The walk queues each box's children and draws a leaf that comes first at once: the order
// holds at every depth, here each level's glyph before everything inside it, then its own
// rule, then the glyph after.
TEST(DisplayList, PaintingOrderHoldsAtEveryDepth) {
    constexpr int LEVELS = 400;
    LayoutBox box = make_box(BoxContent::Glyph{'x', FontId::MathItalic}, 0.5, 0.43, 0);
    for (int i = LEVELS - 1; i >= 0; --i) {
        BoxContent::OverRule over{std::move(box), 0.1, 0.04};
        std::vector<LayoutBox> row;
        row.push_back(
            make_box(BoxContent::Glyph{static_cast<std::uint32_t>(0x4E00 + i), FontId::MainRegular},
                     0.5, 0.43, 0));
        row.push_back(make_box(std::move(over), 0.5, 0.6, 0));
        row.push_back(
            make_box(BoxContent::Glyph{static_cast<std::uint32_t>(0x5E00 + i), FontId::MainRegular},
                     0.5, 0.43, 0));
        box = morva_layout::hbox::make_hbox(std::move(row));
    }
    const DisplayList list = to_display_list(box);
    ASSERT_EQ(list.items.size(), static_cast<std::size_t>(3 * LEVELS + 1));
    for (int i = 0; i < LEVELS; ++i) {
        const auto* before = list.items[i].as<DisplayItem::Glyph>();
        ASSERT_TRUE(before);
        EXPECT_EQ(before->codepoint, static_cast<std::uint32_t>(0x4E00 + i));
    }
    EXPECT_TRUE(list.items[LEVELS].is<DisplayItem::Glyph>());
    for (int i = LEVELS - 1, at = LEVELS + 1; i >= 0; --i, at += 2) {
        EXPECT_TRUE(list.items[at].is<DisplayItem::Line>()) << at;
        const auto* after = list.items[at + 1].as<DisplayItem::Glyph>();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->codepoint, static_cast<std::uint32_t>(0x5E00 + i));
    }
}

TEST(DisplayList, DeepTreesNeedNoRecursion) {
    LayoutBox box = make_box(BoxContent::Glyph{'x', FontId::MathItalic}, 0.5, 0.43, 0);
    for (int i = 0; i < 200000; ++i) {
        std::vector<LayoutBox> one;
        one.push_back(std::move(box));
        box = morva_layout::hbox::make_hbox(std::move(one));
    }
    EXPECT_EQ(to_display_list(box).items.size(), 1u);
    // Dropping such a tree recurses through its destructors; unwind it by hand.
    while (auto* list = box.as<BoxContent::HBox>()) {
        if (list->children.empty()) break;
        LayoutBox inner = std::move(list->children.front());
        box = std::move(inner);
    }
}

}  // namespace
}  // namespace layout_test
