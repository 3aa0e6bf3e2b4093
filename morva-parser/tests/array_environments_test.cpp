// The array-family environments: what each one sets up for the body reader, its columns, its
// frame and its own errors.

#include <gtest/gtest.h>

#include "morva-parser/tests/array_test_support.hpp"
#include "morva-parser/tests/frontend_test_support.hpp"

namespace array_test {
namespace {

using frontend_test::parse_error;

// Columns as "letter pregap/postgap" for align entries ("-" for an absent gap) and the
// separator text for separators, space-separated.
std::string columns_text(const pn::Array& array) {
    // An array with no column list reads "none", which keeps it apart from an empty list, which
    // reads "" as in the bmatrix check at the end of MatrixFrames.
    if (!array.cols) return "none";
    const auto gap = [](const std::optional<double>& g) {
        if (!g) return std::string("-");
        // std::to_string always prints six decimals; cutting trailing zeros and then a bare dot
        // turns "1.000000" into "1", "0.000000" into "0" and "2.500000" into "2.5".
        std::string text = std::to_string(*g);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    };
    std::string out;
    for (const pn::AlignSpec& spec : *array.cols) {
        if (!out.empty()) out += ' ';
        // A separator prints only its text, such as "|", while an align entry prints its letter
        // and gaps, such as "l0/1".
        if (spec.type == pn::AlignType::Separator) {
            out += spec.align.value_or("?");
        } else {
            out += spec.align.value_or("?") + gap(spec.pregap) + "/" + gap(spec.postgap);
        }
    }
    return out;
}

// The style recorded by the styling node of the first cell of the first row; at() throws
// std::out_of_range when the body has no such cell.
pn::StyleStr cell_style(const pn::Array& array) {
    return array.body.at(0).at(0).as<pn::Styling>()->style;
}

TEST(ArrayEnvironment, ColumnArgument) {
    const ParsedArray array = parse_array_formula(R"(\begin{array}{c|c}a&b\end{array})");
    ASSERT_TRUE(array.array);
    // Two centred columns with no gaps and a "|" separator between them; array keeps the outer
    // hskip and sets no separation type.
    EXPECT_EQ(columns_text(*array.array), "c-/- | c-/-");
    EXPECT_EQ(array.array->hskipBeforeAndAfter, true);
    EXPECT_EQ(array.array->colSeparationType, std::nullopt);
    EXPECT_EQ(cell_style(*array.array), pn::StyleStr::Text);
    // darray reads the same column argument but sets display style in its cells, where array sets
    // text style.
    EXPECT_EQ(cell_style(*parse_array_formula(R"(\begin{darray}{l}a\end{darray})").array),
              pn::StyleStr::Display);
    // A row may hold more cells than there are column entries; the layout centres the extra
    // ones.
    const ParsedArray extra = parse_array_formula(R"(\begin{array}{c}3&2&0&1\\0&2\end{array})");
    ASSERT_TRUE(extra.array);
    // The first row keeps all four cells, while the column list still holds its single entry.
    EXPECT_EQ(extra.array->body.at(0).size(), 4u);
    EXPECT_EQ(columns_text(*extra.array), "c-/-");
    // One symbol without braces is the argument of one column.
    EXPECT_EQ(columns_text(*parse_array_formula(R"(\begin{array}r a\end{array})").array), "r-/-");
}

TEST(ArrayEnvironment, ColumnErrors) {
    struct Case {
        std::string_view tex;
        std::string_view message;
    };
    // subarray turns away a second column and also the letter r and the "|" separator, which array
    // accepts.
    const Case cases[] = {
        {R"(\begin{array}{lcrx}a\end{array})", "Unknown column alignment: x"},
        {R"(\begin{array}{c{l}}a\end{array})", "Expected column alignment character"},
        {R"(\begin{subarray}{lc}a\end{subarray})", "{subarray} can contain only one column"},
        {R"(\begin{subarray}{r}a\end{subarray})", "Unknown column alignment: r"},
        {R"(\begin{subarray}{|}a\end{subarray})", "Unknown column alignment: |"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_error(c.tex).message, c.message) << c.tex;
}

// Each matrix variant, starred or not, gives "a&b\\c" two centred columns and no outer hskip; the
// framed ones wrap the array in a leftright node whose delimiters are compared.
TEST(ArrayEnvironment, MatrixFrames) {
    struct Case {
        std::string_view name;
        std::string_view left;  // empty: no frame
        std::string_view right;
    };
    const Case cases[] = {
        {"matrix", "", ""},         {"pmatrix", "(", ")"},  {"bmatrix", "[", "]"},
        {"Bmatrix", "\\{", "\\}"},  {"vmatrix", "|", "|"},  {"Vmatrix", "\\Vert", "\\Vert"},
        {"matrix*", "", ""},        {"pmatrix*", "(", ")"}, {"bmatrix*", "[", "]"},
        {"Bmatrix*", "\\{", "\\}"}, {"vmatrix*", "|", "|"}, {"Vmatrix*", "\\Vert", "\\Vert"},
    };
    for (const Case& c : cases) {
        const std::string tex =
            "\\begin{" + std::string(c.name) + "}a&b\\\\c\\end{" + std::string(c.name) + "}";
        const ParsedArray parsed = parse_array_formula(tex);
        ASSERT_TRUE(parsed.array) << tex;
        EXPECT_EQ(columns_text(*parsed.array), "c-/- c-/-") << tex;
        EXPECT_EQ(parsed.array->hskipBeforeAndAfter, false) << tex;
        // An empty left delimiter marks the unframed forms: parse_array_formula finds no LeftRight
        // node, so frame stays null.
        if (c.left.empty()) {
            EXPECT_EQ(parsed.frame, nullptr) << tex;
            continue;
        }
        ASSERT_NE(parsed.frame, nullptr) << tex;
        EXPECT_EQ(parsed.frame->left, c.left) << tex;
        EXPECT_EQ(parsed.frame->right, c.right) << tex;
    }
    EXPECT_EQ(columns_text(*parse_array_formula(R"(\begin{bmatrix}\end{bmatrix})").array), "");
}

TEST(ArrayEnvironment, StarredMatrixAlignment) {
    // The optional [r] may have spaces inside its brackets, and it sets every column to r; the
    // column count follows the longest row, here two.
    const ParsedArray right = parse_array_formula(R"(\begin{pmatrix*} [ r ] a&b\\c\end{pmatrix*})");
    ASSERT_TRUE(right.array);
    EXPECT_EQ(columns_text(*right.array), "r-/- r-/-");
    EXPECT_EQ(body_text(*right.array), "a|b/c");

    const auto wrong_letter = parse_error(R"(\begin{pmatrix*}[q]a\end{pmatrix*})");
    EXPECT_EQ(wrong_letter.message, "Expected l or c or r");
    // In the source, "[" sits at offset 16, so the span 17 to 18 covers the letter q.
    EXPECT_EQ(wrong_letter.loc, (morva_lexer::token::SourceLocation{17, 18}));
    const auto unclosed = parse_error(R"(\begin{bmatrix*}[l a\end{bmatrix*})");
    EXPECT_EQ(unclosed.message, "Expected ]");
    // After "l" and a skipped space, the span 19 to 20 covers "a", the token found where "]" was
    // expected.
    EXPECT_EQ(unclosed.loc, (morva_lexer::token::SourceLocation{19, 20}));
}

// Every cases form puts a brace on one side and the null delimiter "." on the other; the d forms
// switch the cells to display style.
TEST(ArrayEnvironment, Cases) {
    struct Case {
        std::string_view name;
        std::string_view left;
        std::string_view right;
        pn::StyleStr style;
    };
    const Case cases[] = {
        {"cases", "\\{", ".", pn::StyleStr::Text},
        {"dcases", "\\{", ".", pn::StyleStr::Display},
        {"rcases", ".", "\\}", pn::StyleStr::Text},
        {"drcases", ".", "\\}", pn::StyleStr::Display},
    };
    for (const Case& c : cases) {
        const std::string tex =
            "\\begin{" + std::string(c.name) + "}a&b\\end{" + std::string(c.name) + "}";
        const ParsedArray parsed = parse_array_formula(tex);
        ASSERT_TRUE(parsed.array && parsed.frame) << tex;
        EXPECT_EQ(parsed.frame->left, c.left) << tex;
        EXPECT_EQ(parsed.frame->right, c.right) << tex;
        EXPECT_EQ(cell_style(*parsed.array), c.style) << tex;
        // Only the first column has a postgap of 1; both columns are left aligned and the rows are
        // stretched by 1.2.
        EXPECT_EQ(columns_text(*parsed.array), "l0/1 l0/0") << tex;
        EXPECT_EQ(parsed.array->arraystretch, 1.2) << tex;
    }
}

TEST(ArrayEnvironment, AlignedColumns) {
    const ParsedArray aligned = parse_array_formula(R"(\begin{aligned}a&=b&c&=d\end{aligned})");
    ASSERT_TRUE(aligned.array);
    // Columns come in r/l pairs, and each pair after the first gets a pregap of 1, which is why
    // the third entry reads "r1/0".
    EXPECT_EQ(columns_text(*aligned.array), "r0/0 l0/0 r1/0 l0/0");
    EXPECT_EQ(aligned.array->colSeparationType, "align");
    EXPECT_EQ(aligned.array->addJot, true);
    EXPECT_EQ(cell_style(*aligned.array), pn::StyleStr::Display);
    // The cells after each "&" of a pair start with an empty group.
    EXPECT_EQ(body_text(*aligned.array), "a|?=b|c|?=d");
    // An infix in such a cell takes the cell's own nodes as its sides, and the empty group
    // stays in front of what it makes.
    const ParsedArray over = parse_array_formula(R"(\begin{aligned}a&=b\over c\end{aligned})");
    ASSERT_TRUE(over.array);
    const pn::NodeList& half = cell_nodes(over.array->body[0][1]);
    ASSERT_EQ(texts(half), "??");
    const auto* lead = half[0].as<pn::OrdGroup>();
    ASSERT_NE(lead, nullptr);
    EXPECT_TRUE(lead->body.empty());
    const auto* fraction = half[1].as<pn::GenFrac>();
    ASSERT_NE(fraction, nullptr);
    EXPECT_EQ(texts(fraction->numer->as<pn::OrdGroup>()->body), "=b");
    // A second \over in the same cell is refused rather than nested.
    EXPECT_EQ(parse_error(R"(\begin{aligned}a&b\over c\over d\end{aligned})").message,
              "only one infix operator per group");

    const ParsedArray alignat = parse_array_formula(R"(\begin{alignat}{2}a&=b&c&=d\end{alignat})");
    ASSERT_TRUE(alignat.array);
    // With a count, alignat builds its pairs up front with zero gaps throughout, unlike aligned's
    // pregap of 1 on later pairs, and it still numbers its row.
    EXPECT_EQ(columns_text(*alignat.array), "r0/0 l0/0 r0/0 l0/0");
    EXPECT_EQ(alignat.array->colSeparationType, "alignat");
    EXPECT_EQ(tag_text(*alignat.array), "(1)");

    // Two pairs in a row exceed the declared count of one, and the row is refused.
    EXPECT_EQ(parse_error(R"(\begin{alignat}{1}a&=b&c&=d\end{alignat})").message,
              "Too many math in a row: expected 1, but got 2");
    // A count that is no number leaves the columns to the rows, as in aligned.
    const ParsedArray uncounted =
        parse_array_formula(R"(\begin{alignedat}{x}a&=b&c\end{alignedat})");
    ASSERT_TRUE(uncounted.array);
    // With no usable count, the columns are those aligned would build, down to the pregap of 1 and
    // the "align" separation type.
    EXPECT_EQ(columns_text(*uncounted.array), "r0/0 l0/0 r1/0");
    EXPECT_EQ(uncounted.array->colSeparationType, "align");
}

// The columns of alignat are paid for before they are built, so a count no formula could use
// fails at once with the budget's message.
TEST(ArrayEnvironment, AlignatCountIsChargedToTheBudget) {
    const std::string limits = "limits=Cost { tokens: 100000, bytes: 8388608, nodes: 100000 }";
    // Each counted column costs two nodes, so 1000000000 columns request 2000000000 nodes, far
    // past the 100000-node limit, before anything has been used.
    EXPECT_EQ(parse_error(R"(\begin{alignat}{1000000000}a\end{alignat})").message,
              "Macro expansion resource limit exceeded at alignat columns: used=Cost { tokens: 0, "
              "bytes: 0, nodes: 0 }, requested=Some(Cost { tokens: 0, bytes: 0, nodes: "
              "2000000000 }), " +
                  limits + ", macro_calls=0");
    // Twice the count does not fit in 64 bits.
    EXPECT_EQ(parse_error(R"(\begin{alignat*}{9223372036854775808}a\end{alignat*})").message,
              "Macro expansion resource limit exceeded at alignat columns: used=Cost { tokens: 0, "
              "bytes: 0, nodes: 0 }, requested=None, " +
                  limits + ", macro_calls=0");
    // A count that does not fit at all reads as no count.
    EXPECT_TRUE(
        morva_parser::parser::parse(R"(\begin{alignat}{99999999999999999999}a\end{alignat})"));
    // 50000 columns request exactly 100000 nodes, the node limit itself, and the parse still
    // succeeds.
    EXPECT_TRUE(morva_parser::parser::parse(R"(\begin{alignat}{50000}a\end{alignat})"));
}

TEST(ArrayEnvironment, GatherEquationAndSmallForms) {
    const ParsedArray gather = parse_array_formula(R"(\begin{gather}a\\b\end{gather})");
    ASSERT_TRUE(gather.array);
    // gather is one centred column that numbers every row; gathered shares the body but gives no
    // numbers.
    EXPECT_EQ(columns_text(*gather.array), "c-/-");
    EXPECT_EQ(gather.array->colSeparationType, "gather");
    EXPECT_EQ(tag_text(*gather.array), "(1) (2)");
    EXPECT_EQ(tag_text(*parse_array_formula(R"(\begin{gathered}a\\b\end{gathered})").array),
              "none");

    // The one row of an equation runs to \end: "\\" in it is a line break.
    const ParsedArray equation = parse_array_formula(R"(\begin{equation}a\\b\end{equation})");
    ASSERT_TRUE(equation.array);
    ASSERT_EQ(equation.array->body.size(), 1u);
    EXPECT_EQ(body_text(*equation.array), "a?b");
    // The single cell holds a, a Cr node and b, which is why body_text shows "a?b".
    EXPECT_TRUE(cell_nodes(equation.array->body[0][0])[1].is<pn::Cr>());
    EXPECT_EQ(tag_text(*equation.array), "(1)");
    EXPECT_EQ(tag_text(*parse_array_formula(R"(\begin{equation*}a\end{equation*})").array), "none");

    const ParsedArray small = parse_array_formula(R"(\begin{smallmatrix}a&b\end{smallmatrix})");
    ASSERT_TRUE(small.array);
    // smallmatrix fixes its own stretch at 0.5 with script-style cells, and it has its own
    // separation type.
    EXPECT_EQ(small.array->arraystretch, 0.5);
    EXPECT_EQ(small.array->colSeparationType, "small");
    EXPECT_EQ(cell_style(*small.array), pn::StyleStr::Script);

    // \substack is a subarray of one centred column.
    const ParsedArray stack = parse_array_formula(R"(\substack{a\\b})");
    ASSERT_TRUE(stack.array);
    EXPECT_EQ(body_text(*stack.array), "a/b");
    EXPECT_EQ(columns_text(*stack.array), "c-/-");
    EXPECT_EQ(stack.array->arraystretch, 0.5);
    // Like smallmatrix, substack stretches its rows by 0.5 and sets script style, but it leaves
    // out the outer hskip that array keeps.
    EXPECT_EQ(stack.array->hskipBeforeAndAfter, false);
    EXPECT_EQ(cell_style(*stack.array), pn::StyleStr::Script);
}

}  // namespace
}  // namespace array_test
