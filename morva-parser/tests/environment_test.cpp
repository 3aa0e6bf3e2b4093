// \begin and \end: the environment registry and the checks that frame every environment.

#include <gtest/gtest.h>

#include "morva-parser/src/environments/registry.hpp"
#include "morva-parser/tests/frontend_test_support.hpp"

namespace morva_parser::environments {
namespace {

using frontend_test::parse_error;

TEST(EnvironmentRegistry, HoldsTheThirtyFourEnvironmentsWithTheirArgumentCounts) {
    struct Row {
        std::string_view name;
        std::size_t num_args;
    };
    const Row rows[] = {
        {"array", 1},     {"darray", 1},    {"matrix", 0},      {"pmatrix", 0},   {"bmatrix", 0},
        {"Bmatrix", 0},   {"vmatrix", 0},   {"Vmatrix", 0},     {"matrix*", 0},   {"pmatrix*", 0},
        {"bmatrix*", 0},  {"Bmatrix*", 0},  {"vmatrix*", 0},    {"Vmatrix*", 0},  {"cases", 0},
        {"dcases", 0},    {"rcases", 0},    {"drcases", 0},     {"align", 0},     {"align*", 0},
        {"aligned", 0},   {"split", 0},     {"gathered", 0},    {"gather", 0},    {"gather*", 0},
        {"equation", 0},  {"equation*", 0}, {"smallmatrix", 0}, {"alignat", 1},   {"alignat*", 1},
        {"alignedat", 1}, {"subarray", 1},  {"CD", 0},          {"prooftree", 0},
    };
    EXPECT_EQ(ENVIRONMENTS.size(), std::size(rows));
    for (const Row& row : rows) {
        const EnvSpec* spec = ENVIRONMENTS.find(row.name);
        ASSERT_NE(spec, nullptr) << row.name;
        EXPECT_EQ(spec->num_args, row.num_args) << row.name;
    }
}

// \begin...\end gives exactly the node of the environment's handler.
TEST(BeginEnd, YieldsTheNodeOfTheEnvironmentsHandler) {
    auto nodes = parser::parse(R"(\begin{matrix}a\end{matrix})");
    ASSERT_TRUE(nodes) << nodes.error().message;
    ASSERT_EQ(nodes->size(), 1u);
    EXPECT_TRUE(nodes->front().is<parse_node::Array>()) << nodes->front().type_name();
}

// The JSON of a parse without the source locations, which differ between spellings.
std::string json_without_locations(std::string_view tex) {
    std::string json = frontend_test::parse_json(tex);
    for (std::size_t at; (at = json.find(",\"loc\":{")) != std::string::npos;) {
        json.erase(at, json.find('}', at) + 1 - at);
    }
    return json;
}

// However the names are written, whether read straight from their characters or parsed as
// groups when they hold anything else, the environment and what follows it come out the same.
TEST(BeginEnd, NamesReadTheSameHoweverTheyAreWritten) {
    const std::string expected = json_without_locations(R"(\begin{pmatrix*}a\end{pmatrix*}b)");
    ASSERT_NE(expected.find(R"("text":"b")"), std::string::npos) << expected;
    const std::string_view forms[] = {
        R"(\begin {pmatrix*}a\end {pmatrix*}b)",
        R"(\begin{pma\relax trix*}a\end{pmatrix*}b)",
        R"(\def\name{pmatrix*}\begin{\name}a\end{\name}b)",
        R"(\begin{pmatrix*}a\end{pma\relax trix*}b)",
        R"(\begin{pmatrix*}a\end{pmatrix\relax*}b)",
        // Names that come from an expansion, not straight from the input.
        R"(\def\b{\begin{pmatrix*}}\b a\end{pmatrix*}b)",
        R"(\def\e{\end{pmatrix*}}\begin{pmatrix*}a\e b)",
    };
    for (std::string_view tex : forms) EXPECT_EQ(json_without_locations(tex), expected) << tex;
}

TEST(BeginEnd, Errors) {
    struct Case {
        std::string_view tex;
        std::string_view message;
    };
    const Case cases[] = {
        {R"(\begin{foo})", "No such environment: foo"},
        {R"(\begin{Matrix}a\end{Matrix})", "No such environment: Matrix"},
        {R"(\begin{abcdefghijklmnopqrstuvwxyzabcdefghij})",
         "No such environment: abcdefghijklmnopqrstuvwxyzabcdefghij"},
        // The longest name read from its characters, and one character more.
        {R"(\begin{abcdefghijklmno})", "No such environment: abcdefghijklmno"},
        {R"(\begin{abcdefghijklmnop})", "No such environment: abcdefghijklmnop"},
        {R"(\begin{matrix}a\end{pmatrix})", R"(Mismatch: \begin{matrix} matched by \end{pmatrix})"},
        {R"(\begin{array})", R"(Expected argument to \begin{array})"},
        {R"(\begin{matrix}a)", R"(Expected & or \\ or \cr or \end, got 'EOF')"},
        {R"(\begin{matrix}a})", R"(Expected & or \\ or \cr or \end, got '}')"},
        {R"(\begin{p matrix})", R"(Invalid environment name character: "spacing")"},
        {R"(\begin{matrix}a\end{mat rix})", R"(Invalid environment name character: "spacing")"},
        {R"(\begin{matrix}a\end{})", R"(Mismatch: \begin{matrix} matched by \end{})"},
        {R"(\begin{matrix*}a\end{matrix})", R"(Mismatch: \begin{matrix*} matched by \end{matrix})"},
        {R"(\begin{matrix}a\end{matrix)", "Unexpected end of input in a macro argument"},
        {R"(\hline)", R"(\hline valid only within array environment)"},
        {R"(\begin{matrix}a\hdashline b\end{matrix})",
         R"(\hdashline valid only within array environment)"},
        // The diagram and proof-tree readers report their bodies' errors.
        {R"(\begin{CD}A @x B\end{CD})", "Unknown CD directive: @x"},
        {R"(\begin{prooftree}\AxiomC{A}\AxiomC{B}\end{prooftree})",
         "prooftree ended with 2 proof stack item(s), expected 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error(c.tex).message, c.message) << c.tex;
    }
}

}  // namespace
}  // namespace morva_parser::environments
