// The CD environment: rows split from the raw tokens, arrows and their labels, the shape of
// vertical-arrow rows, and the diagram's errors.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "morva-parser/tests/array_test_support.hpp"
#include "morva-parser/tests/frontend_test_support.hpp"

namespace array_test {
namespace {

using frontend_test::parse_error;

std::string label_text(const pn::OptNode& label) {
    if (!label) return "-";
    const auto* group = label->as<pn::OrdGroup>();
    return group ? texts(group->body) : "?";
}

// A cell as "{texts}", an arrow as "direction(above,below)" with "-" for an absent label;
// cells separated by spaces, rows by " / ".
std::string diagram_text(const pn::Array& array) {
    std::string out;
    for (std::size_t r = 0; r < array.body.size(); ++r) {
        if (r) out += " / ";
        for (std::size_t c = 0; c < array.body[r].size(); ++c) {
            const pn::ParseNode& item = array.body[r][c];
            if (c) out += ' ';
            if (const auto* arrow = item.as<pn::CdArrow>()) {
                out.append(arrow->direction).append("(");
                out.append(label_text(arrow->label_above)).append(",");
                out.append(label_text(arrow->label_below)).append(")");
            } else if (const auto* group = item.as<pn::OrdGroup>()) {
                out.append("{").append(texts(group->body)).append("}");
            } else {
                out += item.type_name();
            }
        }
    }
    return out;
}

std::string cd(std::string_view body) {
    return std::string("\\begin{CD}").append(body).append("\\end{CD}");
}

TEST(CdEnvironment, SquareDiagram) {
    const ParsedArray parsed = parse_array_formula(cd(R"(A @>f>> B\\ @VgVV @VVhV\\ C @>>k> D)"));
    ASSERT_TRUE(parsed.array);
    const pn::Array& array = *parsed.array;
    EXPECT_EQ(diagram_text(array), "{A} right(f,) {B} / down(g,) {} down(,h) / {C} right(,k) {D}");
    EXPECT_EQ(array.isCD, true);
    EXPECT_EQ(array.colSeparationType, "CD");
    EXPECT_EQ(array.arraystretch, 1.0);
    EXPECT_EQ(array.hskipBeforeAndAfter, false);
    EXPECT_EQ(array.rowGaps, std::vector<std::optional<pn::Measurement>>(3));
    EXPECT_EQ(array.hLinesBeforeRow, std::vector<std::vector<bool>>(4));
    EXPECT_FALSE(array.cols || array.tags || array.addJot || array.leqno);
}

TEST(CdEnvironment, RowsAndArrows) {
    struct Case {
        std::string_view body;
        std::string_view rows;
    };
    const Case cases[] = {
        // Arrows without labels.
        {R"(A @= B \\ @| @. @|)",
         "{A} horiz_eq(-,-) {B} / vert_eq(-,-) {} none(-,-) {} vert_eq(-,-)"},
        {R"(A @<<< B @AAA C)", "{A} left(,) {B} up(,) {C}"},
        // A label runs to the end of the row when its closing character is missing.
        {R"(A @>f B)", "{A} right(fB,)"},
        {R"(A @>f>)", "{A} right(f,)"},
        // A trailing separator adds no row; blank rows are dropped.
        {R"(A @>>> B\\)", "{A} right(,) {B}"},
        {R"(A \\ \\ B \cr C)", "{A} / {B} / {C}"},
        {"", ""},
        // Arrows alone in a row stand one empty cell apart; a cell holding {} is not empty.
        {R"(@VVV   @AAA)", "down(,) {} up(,)"},
        {R"(@VVV {} @VVV)", "down(,) {?} down(,)"},
        {R"(@VVV B @VVV)", "down(,) {B} down(,)"},
        // Labels are parsed like any math.
        {R"(X @>\alpha^2>\beta> Y)", "{X} right(?,\\beta) {Y}"},
    };
    for (const Case& c : cases) {
        const ParsedArray parsed = parse_array_formula(cd(c.body));
        ASSERT_TRUE(parsed.array) << c.body;
        EXPECT_EQ(diagram_text(*parsed.array), c.rows) << c.body;
        EXPECT_EQ(parsed.array->hLinesBeforeRow.size(), parsed.array->body.size() + 1) << c.body;
    }
    // The empty diagram is one empty row with no gap entry.
    const ParsedArray empty = parse_array_formula(cd(""));
    ASSERT_TRUE(empty.array);
    EXPECT_EQ(empty.array->body.size(), 1u);
    EXPECT_TRUE(empty.array->rowGaps.empty());
}

TEST(CdEnvironment, Errors) {
    struct Case {
        std::string tex;
        std::string_view message;
    };
    const std::string deep_label = std::string(40, '{').append("x").append(40, '}');
    const Case cases[] = {
        {cd("A @x B"), "Unknown CD directive: @x"},
        {cd(R"(A @\alpha B)"), R"(Unknown CD directive: @\alpha)"},
        {cd("A @"), "Unexpected end of CD row after @"},
        {cd(R"(A @\\ B)"), "Unexpected end of CD row after @"},
        {cd("A @>" + deep_label + ">> B"), "Recursion limit exceeded"},
        // The body must still close with \end{CD}.
        {R"(\begin{CD}A @>>> B)", "Expected '\\end', got 'EOF'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error(c.tex).message, c.message) << c.tex;
    }
    // A brace that closes more than a cell opened leaves tokens before \end: an error, never a
    // diagram missing part of its input.
    EXPECT_FALSE(morva_parser::parser::parse(cd("A } B @>>> C")));
}

TEST(CdEnvironment, HugeDiagramsAreRefused) {
    // One row of 600 items over 300 rows of one: the grid would hold 180,000 cells, almost all
    // of them padding for the layout to make.
    std::string body = "A";
    for (int i = 0; i < 300; ++i) body += " @>>> A";
    for (int i = 0; i < 300; ++i) body += "\\\\ A";
    EXPECT_EQ(parse_error(cd(body)).message, "Layout resource limit exceeded");
}

}  // namespace
}  // namespace array_test
