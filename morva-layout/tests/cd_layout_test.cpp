// Commutative diagrams as grid boxes: the rows and columns of a diagram, the tight form of its
// horizontal arrows, the lengths of labelled arrows, and the vertical arrows drawn from the
// arrow image, from stacked glyphs and as double bars.

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "morva-layout/src/engine/cd.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace layout_test::cd_layout {
namespace {

constexpr double EPS = 1e-9;
// Height + depth of one tail piece of the stacked arrows, and of the two pieces at least.
constexpr double PIECE = 0.60001;
constexpr double LEAST = 1.20002;

using GridData = BoxContent::GridData;

const ScopedOptions TEXT{options_in(MathStyle::Text)};

LayoutBox lay_formula(std::string_view tex, MathStyle style = MathStyle::Text) {
    auto nodes = morva_parser::parser::parse(tex);
    if (!nodes) {
        ADD_FAILURE() << tex << ": " << nodes.error().message;
        return {};
    }
    return lay(*nodes, style);
}

std::string cd(std::string_view body) {
    return std::string("\\begin{CD}").append(body).append("\\end{CD}");
}

// The box of a one-diagram formula.
const LayoutBox& diagram_box(const LayoutBox& root) {
    if (const auto* list = root.as<BoxContent::HBox>(); list && list->children.size() == 1) {
        return list->children.front();
    }
    return root;
}

const GridData& grid_of(const LayoutBox& root) {
    static const GridData none;
    const auto* grid = diagram_box(root).as<BoxContent::Grid>();
    if (!grid) ADD_FAILURE() << "no grid";
    return grid ? *grid->data : none;
}

// The arrow of a horizontal-arrow cell, inside the kerns that centre it in its column.
const BoxContent::OpLimits* arrow_of(const LayoutBox& cell) {
    if (const auto* arrow = cell.as<BoxContent::OpLimits>()) return arrow;
    if (const auto* list = cell.as<BoxContent::HBox>()) {
        for (const LayoutBox& child : list->children) {
            if (const auto* arrow = child.as<BoxContent::OpLimits>()) return arrow;
        }
    }
    ADD_FAILURE() << "no arrow";
    return nullptr;
}

// The half thickness of a rightward arrow's shaft: the largest |y| of the points left of its
// head.
double shaft_half_thickness(const BoxContent::OpLimits& arrow) {
    double half = 0.0;
    for (const auto& command : arrow.base->as<BoxContent::Path>()->commands) {
        command.for_each_point([&](double x, double y) {
            if (x < 1.0) half = std::max(half, std::abs(y));
        });
    }
    return half;
}

double sum(std::span<const double> values) {
    double total = 0.0;
    for (double v : values) total += v;
    return total;
}

TEST(CdLayout, SquareDiagram) {
    const LayoutBox root = lay_formula(cd(R"(A @>f>> B\\ @VgVV @VVhV\\ C @>>k> D)"));
    const GridData& grid = grid_of(root);
    ASSERT_EQ(grid.rows.size(), 3u);
    ASSERT_EQ(grid.col_widths.size(), 3u);
    EXPECT_EQ(grid.col_gaps, (morva_layout::layout_box::BlockList<double>{0.5, 0.5}));
    EXPECT_EQ(grid.col_lines, (decltype(GridData::col_lines){2, 2, 2, 2}));
    EXPECT_EQ(grid.row_lines.size(), 4u);
    EXPECT_EQ(grid.left_pad + grid.right_pad + grid.tag_width, 0.0);
    EXPECT_NEAR(grid.body_width, sum(grid.col_widths) + 1.0, EPS);
    const double total = sum(grid.row_heights) + sum(grid.row_depths);
    EXPECT_NEAR(grid.top, total / 2 + 0.25, EPS);
    const LayoutBox& box = diagram_box(root);
    EXPECT_NEAR(box.height + box.depth, total, EPS);
    // Its labels make the diagram loose: no tight arrows.
    EXPECT_NEAR(arrow_of(grid.rows[0][1])->upper_gap, 0.111, EPS);
    // Every object, label and arrow is drawn.
    const auto list = morva_layout::to_display::to_display_list(root);
    EXPECT_EQ(list.items.size(), 12u);
    EXPECT_TRUE(std::isfinite(list.width) && std::isfinite(list.height) &&
                std::isfinite(list.depth));
}

TEST(CdLayout, RowsAreAtLeastABaselineSkipAndSpacedButTheLast) {
    struct Case {
        std::string_view body;
        std::vector<double> depths;
    };
    const Case cases[] = {
        {"A @>>> B", {0.3879}},
        {R"(A @>>> B\\ C @>>> D)", {0.3879 + 0.3, 0.3879}},
        {R"(A\\ B\\ C)", {0.6879, 0.6879, 0.3879}},
    };
    for (const Case& c : cases) {
        const LayoutBox root = lay_formula(cd(c.body));
        const GridData& grid = grid_of(root);
        ASSERT_EQ(grid.row_depths.size(), c.depths.size()) << c.body;
        for (std::size_t r = 0; r < c.depths.size(); ++r) {
            EXPECT_NEAR(grid.row_depths[r], c.depths[r], EPS) << c.body << " row " << r;
            EXPECT_NEAR(grid.row_heights[r], 0.9051, EPS) << c.body << " row " << r;
        }
    }
}

TEST(CdLayout, TightFormOfHorizontalArrows) {
    struct Case {
        std::string_view body;
        double upper_gap;
        double lower_gap;
        bool thin;
    };
    const Case cases[] = {
        // Only unlabelled arrows: the diagram is compact.
        {"A @>>> B @<<< C", -0.04, 0.025, true},
        // A label above keeps the tight form; a label below does not.
        {"A @>f>> B", -0.04, 0.025, true},
        {"A @>>k> B", 0.111, 0.111, false},
        // Labels on horizontal arrows loosen a diagram of four columns or more.
        {"A @>f>> B @>>> C", 0.111, 0.111, false},
        // Any labelled vertical arrow does.
        {R"(A @>>> B\\ @VgVV)", 0.111, 0.111, false},
    };
    for (const Case& c : cases) {
        const LayoutBox root = lay_formula(cd(c.body));
        const GridData& grid = grid_of(root);
        const auto* arrow = arrow_of(grid.rows.at(0).at(1));
        ASSERT_TRUE(arrow) << c.body;
        EXPECT_NEAR(arrow->upper_gap, c.upper_gap, EPS) << c.body;
        EXPECT_NEAR(arrow->lower_gap, c.lower_gap, EPS) << c.body;
        EXPECT_NEAR(shaft_half_thickness(*arrow), c.thin ? 0.01 : 0.02, 1e-3) << c.body;
        EXPECT_NEAR(arrow->base->width, 3.0, EPS) << c.body;
    }
    // The tight form pulls its label in by 0.1 on each side.
    const LayoutBox tight_root = lay_formula(cd("A @>f>> B"));
    const GridData& tight = grid_of(tight_root);
    const auto& inset = arrow_of(tight.rows[0][1])->upper->as<BoxContent::HBox>()->children;
    ASSERT_EQ(inset.size(), 3u);
    EXPECT_NEAR(inset[0].width, -0.1, EPS);
    EXPECT_NEAR(inset[2].width, 0.1, EPS);
}

TEST(CdLayout, LabelledArrowLength) {
    // L = max(0.7 (label width + 0.7), 3.0) in text style; the label is set in script style.
    const ParseNode wide =
        group({math(pn::Rule{std::nullopt, measure(5, "em"), measure(1, "pt")})});
    const ParseNode narrow = group({mathord("f")});
    const ParseNode empty = group({});
    const LayoutBox long_arrow =
        morva_layout::engine::layout_cd_arrow("right", &wide, &empty, false, TEXT, 0, 0);
    EXPECT_NEAR(long_arrow.width, 0.7 * (5 + 0.7), EPS);
    const auto* limits = long_arrow.as<BoxContent::OpLimits>();
    ASSERT_TRUE(limits);
    EXPECT_NEAR(limits->upper_scale, 0.7, EPS);
    EXPECT_NEAR(limits->upper_gap, 0.111, EPS);
    EXPECT_NEAR(limits->lower_gap, 0.111, EPS);
    EXPECT_NEAR(
        morva_layout::engine::layout_cd_arrow("left", &narrow, &empty, false, TEXT, 0, 0).width,
        3.0, EPS);
    // Sizes: the arrow's centre on the axis, the label above the gap.
    const double h = 0.522;
    EXPECT_NEAR(long_arrow.height, 0.25 + h / 2 + 0.111 + 0.7 * 0.1, EPS);
    EXPECT_NEAR(long_arrow.depth, h / 2 - 0.25 + 0.111, EPS);
    // A given length wins, and a wider column centres the arrow with kerns.
    const LayoutBox centred =
        morva_layout::engine::layout_cd_arrow("right", &narrow, &empty, false, TEXT, 3.5, 5.0);
    EXPECT_NEAR(centred.width, 5.0, EPS);
    const auto& kids = centred.as<BoxContent::HBox>()->children;
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_NEAR(kids[0].width, 0.75, EPS);
    EXPECT_NEAR(kids[1].width, 3.5, EPS);
    EXPECT_NEAR(kids[2].width, 0.75, EPS);
}

TEST(CdLayout, ArrowsFillTheirColumnsAndRows) {
    // The wide object of the middle row widens column 1, in which the arrow of row 0 is centred,
    // and makes the row tall enough for the vertical arrows beside it to grow.
    const LayoutBox root = lay_formula(cd(R"(A @>>> B\\ @VVV \rule{6em}{3em} @VVV\\ C @>>> D)"));
    const GridData& grid = grid_of(root);
    EXPECT_NEAR(grid.col_widths[1], 6.0, EPS);
    EXPECT_NEAR(grid.rows[0][1].width, 6.0, EPS);
    EXPECT_NEAR(arrow_of(grid.rows[0][1])->base->width, 3.0, EPS);
    const LayoutBox& down = grid.rows[1][0];
    const double length = grid.row_heights[1] + grid.row_depths[1] - 0.3;
    const double pieces = std::floor((length - LEAST) / PIECE);
    EXPECT_NEAR(down.height + down.depth, LEAST + pieces * PIECE, 1e-9);
}

// The box an unlabelled or labelled vertical arrow is drawn with, inside its kerns.
const LayoutBox& vertical_of(const LayoutBox& cell) {
    const auto* list = cell.as<BoxContent::HBox>();
    if (!list) return cell;
    for (const LayoutBox& child : list->children) {
        if (child.is<BoxContent::VBox>() || child.is<BoxContent::Path>()) return child;
    }
    ADD_FAILURE() << "no vertical arrow";
    return cell;
}

TEST(CdLayout, VerticalArrows) {
    const ParseNode empty = group({});
    const ParseNode g = group({mathord("g")});
    using morva_layout::engine::layout_cd_arrow;

    // Unlabelled: stacked glyphs, a whole number of tail pieces long. In a row 2.5 high the
    // shaft holds k = floor((2.5 - 1.20002) / 0.60001) = 2 pieces.
    const LayoutBox stacked = layout_cd_arrow("down", &empty, &empty, true, TEXT, 2.5, 0);
    const LayoutBox& stack = vertical_of(stacked);
    ASSERT_TRUE(stack.is<BoxContent::VBox>());
    EXPECT_NEAR(stack.height + stack.depth, LEAST + 2 * PIECE, EPS);
    EXPECT_NEAR(stack.depth, (LEAST + 2 * PIECE) / 2 - 0.25, EPS);
    const auto& pieces = stack.as<BoxContent::VBox>()->children;
    ASSERT_EQ(pieces.size(), 5u);
    const auto& shaft = std::get<morva_layout::layout_box::VBoxChild::Box>(pieces[2].value);
    EXPECT_NEAR(shaft.box.height, 2 * PIECE + 0.016, EPS);
    // Natural length: 1.8, which holds no whole tail piece beyond the two ends.
    const LayoutBox natural = layout_cd_arrow("up", nullptr, nullptr, true, TEXT, 0, 0);
    EXPECT_NEAR(vertical_of(natural).height + vertical_of(natural).depth, LEAST, EPS);

    // Labelled: the rotated image, at least 1.8 long, with the label 0.11 to its left and
    // centred on it.
    const LayoutBox labelled = layout_cd_arrow("up", &g, &empty, false, TEXT, 0, 0);
    const auto& kids = labelled.as<BoxContent::HBox>()->children;
    // Kern, label, kern 0.11, arrow, the empty label (no kern beside it), kern.
    ASSERT_EQ(kids.size(), 6u);
    const LayoutBox& label = kids[1];
    EXPECT_NEAR(kids[2].width, 0.11, EPS);
    const LayoutBox& image = kids[3];
    ASSERT_TRUE(image.is<BoxContent::Path>());
    EXPECT_NEAR(image.width, 0.522, EPS);
    EXPECT_NEAR(image.height + image.depth, 1.8, EPS);
    EXPECT_NEAR(image.depth, 0.9 - 0.25, EPS);
    const auto* raised = label.as<BoxContent::Raised>();
    ASSERT_TRUE(raised);
    const LayoutBox& inner = *raised->inner;
    EXPECT_NEAR(raised->shift, ((image.height - image.depth) - (inner.height - inner.depth)) / 2,
                EPS);
    EXPECT_NEAR(labelled.height, image.height, EPS);
    EXPECT_NEAR(labelled.width, label.width + 0.11 + 0.522, EPS);

    // The double bar: 1.8 on the first pass, the row's length on the second.
    const LayoutBox bar = layout_cd_arrow("vert_eq", nullptr, nullptr, true, TEXT, 0, 0);
    EXPECT_NEAR(bar.height + bar.depth, 1.8, 1e-3);
    const LayoutBox tall_bar = layout_cd_arrow("vert_eq", nullptr, nullptr, true, TEXT, 2.5, 0);
    EXPECT_GE(tall_bar.height + tall_bar.depth, 2.5);

    // No arrow at all.
    const LayoutBox none = layout_cd_arrow("none", nullptr, nullptr, true, TEXT, 2.5, 3.0);
    EXPECT_TRUE(none.is<BoxContent::Empty>());
    EXPECT_EQ(none.width + none.height + none.depth, 0.0);
}

// A diagram measures its row-high vertical arrows by their size alone, without building their
// boxes: that size is the box's at the natural length, whatever the labels and the form.
TEST(CdLayout, MeasuredVerticalArrowsHaveTheirBoxesSizes) {
    using namespace morva_layout::engine;
    auto strut = morva_parser::parser::parse("\\mathstrut");
    ASSERT_TRUE(strut);
    const ParseNode empty = group({});
    const ParseNode g = group({mathord("g")});
    const ParseNode wide = group({mathord("x"), bin("+"), mathord("y")});
    const ParseNode unseen = group(*strut);
    const ParseNode* labels[] = {nullptr, &empty, &g, &wide, &unseen};
    const ScopedOptions display{options_in(MathStyle::Display)};
    for (const ScopedOptions* options : {&TEXT, &display}) {
        for (std::string_view direction : {"up", "down", "vert_eq"}) {
            for (const ParseNode* above : labels) {
                for (const ParseNode* below : labels) {
                    const CdArrowSize size = cd_vertical_arrow_size(
                        direction, above, below, cd_side_labels(above, below, *options), *options);
                    const LayoutBox box =
                        layout_cd_arrow(direction, above, below, false, *options, 0, 0);
                    EXPECT_EQ(size.width, box.width) << direction;
                    EXPECT_EQ(size.height, box.height) << direction;
                    EXPECT_EQ(size.depth, box.depth) << direction;
                }
            }
        }
    }
}

TEST(CdLayoutDeathTest, StackedArrowNeedsItsHeadGlyphs) {
    const auto no_glyphs = [](std::uint32_t) -> std::optional<morva_font::metrics::CharMetrics> {
        return std::nullopt;
    };
    EXPECT_DEATH(morva_layout::engine::stacked_arrow_pieces(true, no_glyphs),
                 "KaTeX Size1 stacked-arrow glyph");
    const auto pieces = morva_layout::engine::stacked_arrow_pieces(false, [](std::uint32_t c) {
        return morva_font::metrics::get_char_metrics(morva_types::font_id::FontId::Size1Regular, c);
    });
    EXPECT_NEAR(pieces.head.height + pieces.head.depth + pieces.tail.height + pieces.tail.depth,
                LEAST, EPS);
}

}  // namespace
}  // namespace layout_test::cd_layout
