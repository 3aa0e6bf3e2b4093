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
        TexCase{"ce", "A ->[H2O] B",
                R"({\mathrm{A}\xrightarrow{\mathrm{H}{\vphantom{X}}_{\smash[t]{2}}\mathrm{O}}\mathrm{B}})"},
        TexCase{"ce", "1/2 H2O",
                R"({\mathchoice{\textstyle\frac{1}{2}}{\frac{1}{2}}{\frac{1}{2}}{\frac{1}{2}}\,\mathrm{H}{\vphantom{X}}_{\smash[t]{2}}\mathrm{O}})"},
        TexCase{"ce", R"(A\bond{~}B)", R"({\mathrm{A}{\tripledash}\mathrm{B}})"},
        TexCase{"ce", "A & B", R"(\mathrm{A}& \mathrm{B})"},
        TexCase{"pu", "12345 kg", R"({12\mkern2mu 345~\mathrm{kg}})"},
        TexCase{"pu", "20 \u00B0C", R"({20~\mathrm{{}^{\circ}C}})"},
        // A word in a subscript stays upright; "formula$" reads it only as the whole rest.
        TexCase{"ce", "K_{eq}", R"({\mathrm{K}{\vphantom{X}}_{\smash[t]{\mathrm{eq}}}})"}));

}  // namespace
