// Arrays as grid boxes: struts, the jot, row gaps, rules, column gaps and tags, against the
// numbers of TeX's array rules.

#include <gtest/gtest.h>

#include <cmath>

#include "morva-layout/src/engine/array.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace layout_test::array_layout {
namespace {

constexpr double EPS = 1e-9;

using GridData = BoxContent::GridData;
// A grid's rules and alignments per column, as the grid keeps them.
using ColumnFlags = decltype(GridData::col_lines);

// A cell as the environments make it: a styling node around the cell's nodes.
ParseNode cell(NodeList nodes, pn::StyleStr style = pn::StyleStr::Text) {
    NodeList body;
    body.push_back(group(std::move(nodes)));
    return math(pn::Styling{style, std::move(body)});
}

// A grid of single letters, one string per row.
pn::Array letters(std::initializer_list<std::string_view> rows,
                  pn::StyleStr style = pn::StyleStr::Text) {
    pn::Array array;
    for (std::string_view row : rows) {
        NodeList cells;
        for (char c : row) cells.push_back(cell({mathord(std::string(1, c))}, style));
        array.body.push_back(std::move(cells));
    }
    return array;
}

// Lays out the array node directly, without going through the parser, and defaults to text style,
// whereas lay_tex defaults to display style.
LayoutBox lay_array(const pn::Array& array, MathStyle style = MathStyle::Text) {
    return morva_layout::engine::layout_array(array, ScopedOptions(options_in(style)));
}

// On a box that is not a grid it records a failure and returns a shared default GridData instead
// of dereferencing a null pointer.
const GridData& grid_of(const LayoutBox& box) {
    static const GridData none;
    const auto* grid = box.as<BoxContent::Grid>();
    if (!grid) ADD_FAILURE() << "not a grid";
    return grid ? *grid->data : none;
}

// The first grid in a laid-out formula.
const GridData* find_grid(const LayoutBox& box) {
    if (const auto* grid = box.as<BoxContent::Grid>()) return &*grid->data;
    if (const auto* list = box.as<BoxContent::HBox>()) {
        for (const LayoutBox& child : list->children) {
            if (const GridData* found = find_grid(child)) return found;
        }
    }
    if (const auto* frame = box.as<BoxContent::LeftRight>()) return find_grid(*frame->body);
    return nullptr;
}

// A parse error is recorded as a failure with the parser's message, and a default LayoutBox is
// returned in place of a layout.
LayoutBox lay_tex(std::string_view tex, MathStyle style = MathStyle::Display) {
    auto nodes = morva_parser::parser::parse(tex);
    if (!nodes) {
        ADD_FAILURE() << tex << ": " << nodes.error().message;
        return {};
    }
    return lay(*nodes, style);
}

// Gives the rows' full stacked extent without rules: two strut rows of 0.84 + 0.36 give 2.4.
double total(const GridData& g) {
    double t = 0.0;
    for (std::size_t r = 0; r < g.row_heights.size(); ++r) t += g.row_heights[r] + g.row_depths[r];
    return t;
}

TEST(ArrayLayout, StrutsCentreTheGridOnTheAxis) {
    // Each row is a strut 0.84 high and 0.36 deep, so two rows stack to 2.4; centred on the axis
    // at 0.25, that gives a height of 1.2 + 0.25 = 1.45 and a depth of 1.2 − 0.25 = 0.95.
    const LayoutBox box = lay_array(letters({"ab", "cd"}));
    const GridData& g = grid_of(box);
    for (std::size_t r = 0; r < 2; ++r) {
        EXPECT_NEAR(g.row_heights[r], 0.84, EPS);
        EXPECT_NEAR(g.row_depths[r], 0.36, EPS);
    }
    EXPECT_NEAR(total(g), 2.4, EPS);
    EXPECT_NEAR(box.height, 1.45, EPS);
    EXPECT_NEAR(box.depth, 0.95, EPS);
    EXPECT_NEAR(g.top, box.height, EPS);
    // Here two columns have three boundaries, and 2 marks a boundary with no rule; the column
    // cases below use 0 for a solid rule and 1 for a dashed one.
    EXPECT_EQ(g.col_lines, (ColumnFlags{2, 2, 2}));
    EXPECT_EQ(g.row_lines.size(), 3u);

    pn::Array small = letters({"a"}, pn::StyleStr::Script);
    // The strut follows arraystretch alone: it is halved to 0.42 and 0.18 even though the cells
    // are set in script style.
    small.arraystretch = 0.5;
    const LayoutBox s_box = lay_array(small);
    const GridData& s = grid_of(s_box);
    EXPECT_NEAR(s.row_heights[0], 0.42, EPS);
    EXPECT_NEAR(s.row_depths[0], 0.18, EPS);
}

TEST(ArrayLayout, JotRowGapsAndStackedRules) {
    pn::Array jotted = letters({"a", "a", "a"});
    // The jot adds 0.3 to the depth of every row except the last, so 0.36 becomes 0.66; a single
    // row is a last row and gains nothing.
    jotted.addJot = true;
    const LayoutBox j_box = lay_array(jotted);
    const GridData& j = grid_of(j_box);
    EXPECT_NEAR(j.row_depths[0], 0.66, EPS);
    EXPECT_NEAR(j.row_depths[1], 0.66, EPS);
    EXPECT_NEAR(j.row_depths[2], 0.36, EPS);
    pn::Array single = letters({"a"});
    single.addJot = true;
    const LayoutBox single_box = lay_array(single);
    EXPECT_NEAR(grid_of(single_box).row_depths[0], 0.36, EPS);

    pn::Array gapped = letters({"a", "a"});
    // The 1 em gap follows row 0 and gives 0.36 + 1 = 1.36; the third gap has no row to follow it.
    gapped.rowGaps = {measure(1, "em"), measure(-2, "em"), measure(5, "em")};
    const LayoutBox g_box = lay_array(gapped);
    const GridData& g = grid_of(g_box);
    EXPECT_NEAR(g.row_depths[0], 1.36, EPS);
    EXPECT_NEAR(g.row_depths[1], 0.36, EPS);  // a negative gap adds nothing

    pn::Array ruled = letters({"a", "a"});
    // Each boundary with two stacked rules adds 0.24: the one before row 0 adds to that row's
    // height, the one before row 1 adds to row 0's depth; the single rule after the last row adds
    // nothing.
    ruled.hLinesBeforeRow = {{false, false}, {false, true}, {false}};
    const LayoutBox r_box = lay_array(ruled);
    const GridData& r = grid_of(r_box);
    EXPECT_NEAR(r.row_heights[0], 0.84 + 0.24, EPS);
    EXPECT_NEAR(r.row_depths[0], 0.36 + 0.24, EPS);
    EXPECT_NEAR(r.row_depths[1], 0.36, EPS);
    EXPECT_EQ(r.row_lines, ruled.hLinesBeforeRow);
}

TEST(ArrayLayout, ColumnsFromTheColumnEntries) {
    struct Case {
        std::string_view tex;
        ColumnFlags lines;
        std::vector<double> gaps;
        double left_pad;
        ColumnFlags aligns;
    };
    // Gaps of 1.0 are two column separations of 0.5, and array is the only environment here padded
    // by 0.5 at each edge; aligned alternates gaps of 0 and 1 so that each r/l pair closes up
    // around its relation.
    const Case cases[] = {
        {R"(\begin{array}{c|c}a&b\end{array})", {2, 0, 2}, {1.0}, 0.5, {'c', 'c'}},
        {R"(\begin{array}{|c|}a\end{array})", {0, 0}, {}, 0.5, {'c'}},
        {R"(\begin{array}{l:r}a&b\end{array})", {2, 1, 2}, {1.0}, 0.5, {'l', 'r'}},
        // Columns beyond the entries are centred with the usual space.
        {R"(\begin{array}{l|}a&b\end{array})", {2, 0, 2}, {1.0}, 0.5, {'l', 'c'}},
        {R"(\begin{array}{c}3&2&0&1\\0&2&1&2\end{array})",
         {2, 2, 2, 2, 2},
         {1.0, 1.0, 1.0},
         0.5,
         {'c', 'c', 'c', 'c'}},
        {R"(\begin{matrix}a&b\end{matrix})", {2, 2, 2}, {1.0}, 0.0, {'c', 'c'}},
        {R"(\begin{aligned}a&=b&c&=d\end{aligned})",
         {2, 2, 2, 2, 2},
         {0.0, 1.0, 0.0},
         0.0,
         {'r', 'l', 'r', 'l'}},
        {R"(\begin{cases}a&b\end{cases})", {2, 2, 2}, {1.0}, 0.0, {'l', 'l'}},
    };
    // For every case the body width must equal both pads plus the sum of the column widths and the
    // gaps, so no space is counted twice or left out.
    for (const Case& c : cases) {
        const LayoutBox box = lay_tex(c.tex);
        const GridData* g = find_grid(box);
        ASSERT_NE(g, nullptr) << c.tex;
        EXPECT_EQ(g->col_lines, c.lines) << c.tex;
        EXPECT_EQ(g->col_aligns, c.aligns) << c.tex;
        ASSERT_EQ(g->col_gaps.size(), c.gaps.size()) << c.tex;
        for (std::size_t i = 0; i < c.gaps.size(); ++i) {
            EXPECT_NEAR(g->col_gaps[i], c.gaps[i], EPS) << c.tex;
        }
        EXPECT_NEAR(g->left_pad, c.left_pad, EPS) << c.tex;
        EXPECT_NEAR(g->right_pad, c.left_pad, EPS) << c.tex;
        double widths = 0.0;
        for (double w : g->col_widths) widths += w;
        double gaps = 0.0;
        for (double w : g->col_gaps) gaps += w;
        EXPECT_NEAR(g->body_width, g->left_pad + widths + gaps + g->right_pad, EPS) << c.tex;
    }
    // Small matrices keep a thin space between columns, scaled back to the array's size.
    const LayoutBox small_box = lay_tex(R"(\begin{smallmatrix}a&b\end{smallmatrix})");
    const GridData* small = find_grid(small_box);
    ASSERT_NE(small, nullptr);
    // Two thin spaces of 5/18 em, scaled by 0.7, give a gap of about 0.389.
    EXPECT_NEAR(small->col_gaps[0], 2 * 5.0 / 18.0 * 0.7, EPS);
}

TEST(ArrayLayout, ShortRowsArePadded) {
    // The second row has only one cell and is filled out to the width of the first with an empty
    // cell of zero width.
    const LayoutBox g_box = lay_array(letters({"ab", "c"}));
    const GridData& g = grid_of(g_box);
    ASSERT_EQ(g.rows[1].size(), 2u);
    EXPECT_TRUE(g.rows[1][1].is<BoxContent::Empty>());
    EXPECT_EQ(g.rows[1][1].width, 0.0);
    // An array with no rows at all is laid out as an Empty box rather than a grid.
    EXPECT_EQ(lay_array(pn::Array{}).content.is<BoxContent::Empty>(), true);
}

// A line break alone in a cell still stacks two (empty) lines a baseline skip apart.
TEST(ArrayLayout, ALineBreakInACellStacksLines) {
    const LayoutBox box = lay_tex(R"(\begin{equation}\\\end{equation})");
    const GridData* g = find_grid(box);
    ASSERT_NE(g, nullptr);
    // An empty row would get only the strut's 0.84; a height of 1.2 shows that the second line is
    // stacked.
    EXPECT_NEAR(g->row_heights[0], 1.2, EPS);
}

// A tag as wide as a kern of the given width.
pn::ArrayTag tag_of_width(double em) {
    // A lone kern gives the tag an exact width in em, with no glyph metrics involved.
    NodeList body;
    body.push_back(math(pn::Kern{measure(em, "em")}));
    return pn::ArrayTag{pn::ArrayTag::Explicit{std::move(body)}};
}

TEST(ArrayLayout, TagsStandInAColumnOfTheirOwn) {
    struct Case {
        // Case 1 has a single tag of 3.0 and case 2 has tags of 1.0 and 0.5, where the wider tag
        // sets the width; case 3 has no tags, and its gap and width are both zero.
        std::vector<double> widths;  // negative: no tag for that row
        double gap;
        double width;
    };
    const Case cases[] = {
        {{3.0, -1}, 1.0, 3.0},
        {{1.0, 0.5}, 1.1, 1.0},
        {{-1, -1}, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        pn::Array array = letters({"a", "a"});
        // Makes the tag list present but empty, so that the loop below supplies exactly one entry
        // for each row.
        array.tags.emplace();
        for (double w : c.widths) {
            array.tags->push_back(w < 0 ? pn::ArrayTag{pn::ArrayTag::Auto{true}} : tag_of_width(w));
        }
        const LayoutBox box = lay_array(array);
        const GridData& g = grid_of(box);
        EXPECT_NEAR(g.tag_gap, c.gap, EPS);
        EXPECT_NEAR(g.tag_width, c.width, EPS);
        // The tag column's gap and width are added to the right of the body.
        EXPECT_NEAR(box.width, g.body_width + c.gap + c.width, EPS);
    }
    // Tags are drawn only when every row has an entry.
    pn::Array short_list = letters({"a", "a"});
    short_list.tags = std::vector<pn::ArrayTag>{tag_of_width(1.0)};
    const LayoutBox short_box = lay_array(short_list);
    // With one entry for two rows, the tag column takes no width.
    EXPECT_EQ(grid_of(short_box).tag_width, 0.0);
}

// Automatic numbers reach the layout as explicit tags and are drawn.
TEST(ArrayLayout, NumberedRowsDrawTheirNumbers) {
    // The \nonumber row gets no tag, so only the first row is numbered and exactly one '1' glyph
    // is drawn.
    const LayoutBox box = lay_tex(R"(\begin{align}a&=b\\c&=d\nonumber\end{align})");
    const GridData* g = find_grid(box);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->tags.size(), 2u);
    EXPECT_TRUE(g->tags[0]);
    EXPECT_FALSE(g->tags[1]);
    const auto list = morva_layout::to_display::to_display_list(box);
    std::size_t digits = 0;
    for (const auto& item : list.items) {
        if (const auto* glyph = item.as<morva_types::display_item::DisplayItem::Glyph>()) {
            if (glyph->codepoint == '1') ++digits;
        }
    }
    EXPECT_EQ(digits, 1u);
}

TEST(ArrayLayout, RulesReachTheDisplayList) {
    // \hline comes out as a solid Line item and \hdashline as a dashed one; the vertical rules
    // come out as Rect items instead.
    const LayoutBox box = lay_tex(R"(\begin{array}{|c:c|}\hline a&b\\\hdashline c&d\end{array})");
    const auto list = morva_layout::to_display::to_display_list(box);
    std::size_t solid = 0, dashed = 0, rects = 0;
    for (const auto& item : list.items) {
        using Item = morva_types::display_item::DisplayItem;
        if (const auto* line = item.as<Item::Line>()) (line->dashed ? dashed : solid) += 1;
        if (item.as<Item::Rect>()) ++rects;
    }
    EXPECT_EQ(solid, 1u);
    EXPECT_EQ(dashed, 1u);
    // Two solid vertical rules, and a dashed one of several dashes.
    EXPECT_GT(rects, 3u);
}

// Dashed rules that would need hundreds of thousands of dashes are drawn solid.
TEST(ArrayLayout, DashesAreBounded) {
    pn::Array array = letters({"ab"});
    // Adds 40 single-cell rows, each following a gap of 1000 em, so that the dashed column rule
    // runs over 40000 em.
    for (int r = 0; r < 40; ++r) {
        array.body.push_back(letters({"a"}).body.front());
        array.rowGaps.push_back(measure(1000, "em"));
    }
    array.cols = std::vector<pn::AlignSpec>{
        {pn::AlignType::Align, "c", std::nullopt, std::nullopt},
        {pn::AlignType::Separator, ":", std::nullopt, std::nullopt},
        {pn::AlignType::Align, "c", std::nullopt, std::nullopt},
    };
    const LayoutBox box = lay_array(array);
    // The ':' separator, which would give the dashed value 1, is stored as 0, the solid value.
    EXPECT_EQ(grid_of(box).col_lines, (ColumnFlags{2, 0, 2}));
    // A solid rule needs a handful of items, while a dashed rule this long would need hundreds of
    // thousands.
    EXPECT_LT(morva_layout::to_display::to_display_list(box).items.size(), 100u);
}

// The display list keeps the row edges of a short grid on the stack and those of a tall one in
// a vector: on either path every row's glyph sits on its row's baseline.
TEST(ArrayLayout, ShortAndTallGridsDrawEachRowOnItsBaseline) {
    // With 3 rows the row edges are kept on the stack; with 40 they are kept in a vector.
    for (const int rows : {3, 40}) {
        pn::Array array;
        for (int r = 0; r < rows; ++r) array.body.push_back(letters({"a"}).body.front());
        const LayoutBox box = lay_array(array);
        const GridData& g = grid_of(box);
        const auto list = morva_layout::to_display::to_display_list(box);
        // The glyphs are the only items, one for each row, so item r is the glyph of row r.
        ASSERT_EQ(list.items.size(), static_cast<std::size_t>(rows));
        // Starts at the grid's top edge, measured down from the box's top, and moves down one row
        // height and depth per row.
        double top = box.height - g.top;
        for (int r = 0; r < rows; ++r) {
            using Item = morva_types::display_item::DisplayItem;
            const auto* glyph = list.items[r].as<Item::Glyph>();
            ASSERT_NE(glyph, nullptr);
            EXPECT_NEAR(glyph->y, top + g.row_heights[r], EPS) << rows << " rows, row " << r;
            top += g.row_heights[r] + g.row_depths[r];
        }
    }
}

// Absurd stretch factors and gaps stay finite sizes.
TEST(ArrayLayout, HugeLengthsStayFinite) {
    pn::Array array = letters({"a", "a", "a"});
    // A stretch of 1e308 and gaps of 1e307 cm would overflow to infinity if they were simply
    // multiplied and summed.
    array.arraystretch = 1e308;
    array.rowGaps = {measure(1e307, "cm"), measure(1e307, "cm")};
    const LayoutBox box = lay_array(array);
    EXPECT_TRUE(std::isfinite(box.height));
    EXPECT_TRUE(std::isfinite(box.depth));
    const auto list = morva_layout::to_display::to_display_list(box);
    EXPECT_TRUE(std::isfinite(list.height) && std::isfinite(list.depth));
    // All three rows are still drawn after the sizes are kept finite.
    EXPECT_EQ(list.items.size(), 3u);
}

}  // namespace
}  // namespace layout_test::array_layout
