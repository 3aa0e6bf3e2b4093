// The TeX that \ce and \pu write, as mhchem 3.3.0 writes it.

#include <gtest/gtest.h>

#include "morva-parser/tests/mhchem_test_support.hpp"

namespace {

using mhchem_test::ce;
using mhchem_test::pu;

struct TexCase {
    const char* mode;
    const char* input;
    const char* tex;
};

class MhchemTex : public testing::TestWithParam<TexCase> {};

TEST_P(MhchemTex, WritesMhchemsOwnTex) {
    const TexCase& c = GetParam();
    EXPECT_EQ(mhchem_test::tex(c.mode, c.input), c.tex) << c.mode << "{" << c.input << "}";
}

INSTANTIATE_TEST_SUITE_P(
    Notation, MhchemTex,
    testing::Values(
        TexCase{"ce", "H2O", R"({\mathrm{H}{\vphantom{X}}_{\smash[t]{2}}\mathrm{O}})"},
        TexCase{"ce", "A -> B", R"({\mathrm{A}\xrightarrow{}\mathrm{B}})"},
        TexCase{"ce", "Fe^{3+}", R"({\mathrm{Fe}{\vphantom{X}}^{3+}})"},
        TexCase{"ce", "2H2O", R"({2\,\mathrm{H}{\vphantom{X}}_{\smash[t]{2}}\mathrm{O}})"},
        TexCase{
            "ce", "A ->[H2O] B",
            R"({\mathrm{A}\xrightarrow{\mathrm{H}{\vphantom{X}}_{\smash[t]{2}}\mathrm{O}}\mathrm{B}})"},
        TexCase{
            "ce", "1/2 H2O",
            R"({\mathchoice{\textstyle\frac{1}{2}}{\frac{1}{2}}{\frac{1}{2}}{\frac{1}{2}}\,\mathrm{H}{\vphantom{X}}_{\smash[t]{2}}\mathrm{O}})"},
        TexCase{"ce", R"(A\bond{~}B)", R"({\mathrm{A}{\tripledash}\mathrm{B}})"},
        TexCase{"ce", "A & B", R"(\mathrm{A}& \mathrm{B})"},
        TexCase{"pu", "12345 kg", R"({12\mkern2mu 345~\mathrm{kg}})"},
        TexCase{"pu", "20 \u00B0C", R"({20~\mathrm{{}^{\circ}C}})"},
        // A word in a subscript stays upright; "formula$" reads it only as the whole rest.
        TexCase{"ce", "K_{eq}", R"({\mathrm{K}{\vphantom{X}}_{\smash[t]{\mathrm{eq}}}})"}));

}  // namespace

namespace {

TEST(MhchemTex, FormulaPartIsTheWholeRestOfASubscript) {
    // A lowercase word in a subscript is set as one upright word, not as italic letters.
    EXPECT_EQ(ce("K_{eq}"), R"({\mathrm{K}{\vphantom{X}}_{\smash[t]{\mathrm{eq}}}})");
    EXPECT_NE(ce("X_{abc}").find(R"(\mathrm{abc})"), std::string::npos) << ce("X_{abc}");
}

TEST(MhchemTex, InputIsNormalisedBeforeTheMachinesRun) {
    // Dashes and the minus sign read as hyphens, a line feed as a blank, the ellipsis as three
    // full stops; blanks around the argument are trimmed.
    for (const char* dash : {"\u2010", "\u2013", "\u2014", "\u2212"}) {
        EXPECT_EQ(ce(std::string("C6H5") + dash + "CHO"), ce("C6H5-CHO")) << dash;
    }
    EXPECT_EQ(ce("A\n+ B"), ce("A + B"));
    EXPECT_EQ(ce("A\u2026B"), ce("A...B"));
    EXPECT_EQ(ce("  H2O \t"), ce("H2O"));
    EXPECT_EQ(ce(""), "");
}

TEST(MhchemTex, QuantitiesAndUnits) {
    EXPECT_EQ(pu("1.5e3 m/s"), R"({1.5\cdot 10^{3}~\mathrm{m}/\mathrm{s}})");
    EXPECT_EQ(pu("12345.67891"), R"({12\mkern2mu 345.678\mkern2mu 91})");
    EXPECT_EQ(pu("1,5"), R"({1{,}5})");
    EXPECT_EQ(pu("20 ^oF"), R"({20~\mathrm{{}^{\circ}F}})");
}

TEST(MhchemTex, FailuresAreChemistryErrors) {
    EXPECT_EQ(ce(R"(A\bond{4}B)"), "error: mhchem: Unknown bond");
    EXPECT_EQ(ce("$a}{b$"), "error: extra close brace or missing open brace");
    EXPECT_EQ(mhchem_test::tex("xx", "H2O"),
              "error: mhchem: unknown mhchem mode (expected ce|pu): xx");
}

TEST(MhchemTex, NestingPastTheDepthLimitFailsAndGivesTheLevelsBack) {
    std::string nested = "H2O";
    for (int i = 0; i < 40; ++i) nested = "\\ce{" + nested + "}";
    const auto depth = morva_parser::stack_safety::make_depth_state();
    const auto result = morva_parser::mhchem::chem_parse_str_with_resources(
        nested, "ce", depth, morva_parser::expansion_budget::ExpansionBudget());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display(), "mhchem: Recursion limit exceeded");
    EXPECT_EQ(depth->depth(), 0u);

    // A few levels fit.
    EXPECT_EQ(ce("\\ce{\\ce{H2O}}"), ce("H2O"));
}

}  // namespace
