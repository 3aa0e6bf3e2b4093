// The array body reader: cells and rows, row gaps, rules, trailing rows, equation tags and the
// row stretch factor, read through the environments that use it.

#include <gtest/gtest.h>

#include "morva-parser/src/environments/array_stretch.hpp"
#include "morva-parser/tests/array_test_support.hpp"
#include "morva-parser/tests/frontend_test_support.hpp"

namespace array_test {
namespace {

using frontend_test::parse_error;

TEST(ArrayBody, CellsAndRows) {
    const ParsedArray parsed = parse_array_formula(R"(\begin{matrix} a & b \\ c & d \end{matrix})");
    ASSERT_TRUE(parsed.array);
    const pn::Array& array = *parsed.array;
    EXPECT_EQ(body_text(array), "a|b/c|d");
    EXPECT_EQ(array.rowGaps, (std::vector<std::optional<pn::Measurement>>{std::nullopt}));
    EXPECT_EQ(array.hLinesBeforeRow, (std::vector<std::vector<bool>>{{}, {}, {}}));
    // Each cell is a styling node of the cell style around one ordgroup.
    const auto* styling = array.body[0][0].as<pn::Styling>();
    ASSERT_NE(styling, nullptr);
    EXPECT_EQ(styling->style, pn::StyleStr::Text);
    ASSERT_EQ(styling->body.size(), 1u);
    EXPECT_TRUE(styling->body[0].is<pn::OrdGroup>());
    EXPECT_EQ(array.arraystretch, 1.0);
}

TEST(ArrayBody, RowGapsAndRules) {
    const ParsedArray parsed = parse_array_formula(
        R"(\begin{array}{c}\hline \hline \hdashline a \\[2pt] b \\ [3pt] c \cr\hline\end{array})");
    ASSERT_TRUE(parsed.array);
    const pn::Array& array = *parsed.array;
    // A space between "\\" and "[" makes the bracket part of the next cell.
    EXPECT_EQ(body_text(array), "a/b/[3pt]c");
    ASSERT_EQ(array.rowGaps.size(), 3u);
    EXPECT_EQ(array.rowGaps[0], (pn::Measurement{2.0, "pt"}));
    EXPECT_EQ(array.rowGaps[1], std::nullopt);
    EXPECT_EQ(array.hLinesBeforeRow,
              (std::vector<std::vector<bool>>{{false, false, true}, {}, {}, {false}}));
}

// A "\\" before \end opens a row that is dropped, except where the environment keeps it.
TEST(ArrayBody, TrailingRows) {
    struct Case {
        std::string_view tex;
        std::string_view body;
        std::size_t rule_lists;
    };
    const Case cases[] = {
        {R"(\begin{matrix}a\\b\\\end{matrix})", "a/b", 3},
        {R"(\begin{matrix}a\\b\\\hline\end{matrix})", "a/b", 3},
        // Script-style cells never count as empty.
        {R"(\begin{smallmatrix}a\\b\\\end{smallmatrix})", "a/b/", 4},
        {R"(\begin{bmatrix}\end{bmatrix})", "", 1},
        {R"(\begin{equation}\end{equation})", "", 2},
        {R"(\begin{aligned}\end{aligned})", "", 2},
        // A last row with a value before its empty cell keeps both cells.
        {R"(\begin{matrix}a&b\\c&\end{matrix})", "a|b/c|", 3},
    };
    for (const Case& c : cases) {
        const ParsedArray parsed = parse_array_formula(c.tex);
        ASSERT_TRUE(parsed.array) << c.tex;
        EXPECT_EQ(body_text(*parsed.array), c.body) << c.tex;
        EXPECT_EQ(parsed.array->hLinesBeforeRow.size(), c.rule_lists) << c.tex;
    }
    EXPECT_EQ(parse_array_formula(R"(\begin{bmatrix}\end{bmatrix})").array->body.size(), 0u);
    EXPECT_EQ(parse_array_formula(R"(\begin{equation}\end{equation})").array->body.size(), 1u);
}

// \cr ends rows inside the body only, and a definition made in one cell ends with the cell.
TEST(ArrayBody, ScopesOfTheBodyAndItsCells) {
    EXPECT_EQ(body_text(*parse_array_formula(R"(\begin{matrix}a\cr b\end{matrix})").array), "a/b");
    EXPECT_EQ(parse_error(R"(\begin{matrix}a\end{matrix}\cr)").message,
              R"(Undefined control sequence: \cr)");
    EXPECT_EQ(parse_error(R"(\begin{matrix}\def\x{1}\x & \x\end{matrix})").message,
              R"(Undefined control sequence: \x)");
}

TEST(ArrayBody, AutomaticNumbersBecomeExplicitTags) {
    struct Case {
        std::string_view tex;
        std::string_view tags;
    };
    const Case cases[] = {
        {R"(\begin{align}a\\b\nonumber\\c\end{align})", "(1) - (2)"},
        {R"(\begin{align}a\\b\tag{A}\\c\end{align})", "(1) (A) (3)"},
        {R"(\begin{align}a\tag*{A}\\b\notag\end{align})", "A -"},
        // \tag{} still has its parentheses; \tag*{} leaves nothing, so the row is unnumbered.
        {R"(\begin{gather}a\tag{}\\b\tag*{}\end{gather})", "() -"},
        // The counter runs through the formula.
        {R"(\begin{equation}a\end{equation}\begin{gather}b\\c\end{gather})", "(2) (3)"},
        // Without automatic numbers only explicit tags make a list.
        {R"(\begin{aligned}a\\b\end{aligned})", "none"},
        {R"(\begin{aligned}a\\b\tag{1}\end{aligned})", "- (1)"},
        {R"(\begin{align*}a\\b\end{align*})", "none"},
    };
    for (const Case& c : cases) {
        auto nodes = morva_parser::parser::parse(c.tex);
        ASSERT_TRUE(nodes) << c.tex << ": " << nodes.error().message;
        const auto* array = nodes->back().as<pn::Array>();
        ASSERT_NE(array, nullptr) << c.tex;
        EXPECT_EQ(tag_text(*array), c.tags) << c.tex;
    }
    // The tag leaves the cell it ended.
    const ParsedArray tagged = parse_array_formula(R"(\begin{align}a\tag{A}\end{align})");
    EXPECT_EQ(body_text(*tagged.array), "a");
}

// An inline formula has no equation number to show.
TEST(ArrayBody, TagWorksOnlyInDisplayFormulas) {
    for (const char* tex : {R"(x = y \tag{1})", R"(\begin{aligned}a\tag{1}\end{aligned})"}) {
        SCOPED_TRACE(tex);
        EXPECT_TRUE(morva_parser::parser::parse(tex, true));
        const auto inline_formula = morva_parser::parser::parse(tex, false);
        ASSERT_FALSE(inline_formula);
        EXPECT_EQ(inline_formula.error().message, R"(\tag works only in display equations)");
    }
    EXPECT_TRUE(morva_parser::parser::parse(R"(x = y)", false));
}

TEST(ArrayBody, TagAndNonumberPlacementErrors) {
    struct Case {
        std::string_view row;
        std::string_view message;
    };
    const Case cases[] = {
        {R"(x \nonumber y)", R"(\nonumber must appear at the end of the row)"},
        {R"(x \nonumber \nonumber)", R"(Multiple \nonumber in a row)"},
        {R"(x \tag{1} \nonumber)", R"(Cannot use both \tag and \nonumber in the same row)"},
        {R"(x \tag{1} \tag{2})", R"(Multiple \tag in a row)"},
        {R"(x \tag{1} y)", R"(\tag must appear at the end of the row after the equation body)"},
    };
    for (const Case& c : cases) {
        const std::string tex = R"(\begin{align})" + std::string(c.row) + R"(\end{align})";
        EXPECT_EQ(parse_error(tex).message, c.message) << tex;
    }
    EXPECT_EQ(parse_error(R"(x \tag*)").message, R"(\tag requires an argument)");
}

TEST(ArrayBody, RowAndCellErrors) {
    EXPECT_EQ(parse_error(R"(\begin{equation}a&b\end{equation})").message,
              "Too many tab characters: &");
    EXPECT_EQ(parse_error(R"(\begin{split}a&b&c\end{split})").message,
              "Too many tab characters: &");
    // Nesting beyond the depth limit is refused, not followed down the native stack.
    std::string nested;
    for (int i = 0; i < 40; ++i) nested += R"(\begin{matrix})";
    for (int i = 0; i < 40; ++i) nested += R"(\end{matrix})";
    EXPECT_EQ(parse_error(nested).message, "Recursion limit exceeded");
}

TEST(ArrayBody, StretchFactorFromTheMacro) {
    struct Case {
        std::string_view definition;
        double stretch;
    };
    const std::string too_large(400, '9');
    const Case cases[] = {
        {"", 1.0},
        {R"(\def\arraystretch{1.5})", 1.5},
        {R"(\def\arraystretch{.5})", 0.5},
        {R"(\def\arraystretch{2.})", 2.0},
        {R"(\def\arraystretch{+3})", 3.0},
        {R"(\def\arraystretch{0})", 0.0},
        {R"(\def\arraystretch{-0.5})", -0.5},
        {R"(\newcommand{\arraystretch}{1.25})", 1.25},
        // Only a finite decimal number is a number.
        {R"(\def\arraystretch{x})", 1.0},
        {R"(\def\arraystretch{nan})", 1.0},
        {R"(\def\arraystretch{inf})", 1.0},
        {R"(\def\arraystretch{0x1p3})", 1.0},
        {R"(\def\arraystretch{1e3})", 1.0},
        {R"(\def\arraystretch{1.5 })", 1.0},
        {R"(\def\arraystretch{1.2.3})", 1.0},
        {R"(\def\arraystretch{})", 1.0},
    };
    for (const Case& c : cases) {
        const std::string tex = std::string(c.definition) + R"(\begin{matrix}a\end{matrix})";
        auto nodes = morva_parser::parser::parse(tex);
        ASSERT_TRUE(nodes) << tex << ": " << nodes.error().message;
        EXPECT_EQ(nodes->back().as<pn::Array>()->arraystretch, c.stretch) << tex;
    }
    // A number too long for a double is no finite number either.
    EXPECT_EQ(morva_parser::environments::read_finite_decimal(too_large), std::nullopt);
    EXPECT_EQ(morva_parser::environments::read_finite_decimal("-" + too_large), std::nullopt);
    // Environments that fix their own factor ignore the macro.
    auto small =
        morva_parser::parser::parse(R"(\def\arraystretch{3}\begin{smallmatrix}a\end{smallmatrix})");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->back().as<pn::Array>()->arraystretch, 0.5);
}

}  // namespace
}  // namespace array_test
