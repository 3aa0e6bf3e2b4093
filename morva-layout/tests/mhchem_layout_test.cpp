// Chemistry typeset end to end: \ce and \pu through expansion, parse, layout and display list.

#include <gtest/gtest.h>

#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace mhchem_layout_test {

morva_types::display_item::DisplayList typeset(std::string_view tex) {
    const auto nodes = morva_parser::parser::parse(tex);
    EXPECT_TRUE(nodes) << tex << ": " << nodes.error().message;
    if (!nodes) return {};
    morva_layout::layout_options::LayoutOptions options;
    return morva_layout::to_display::to_display_list(morva_layout::engine::layout(*nodes, options));
}

TEST(MhchemLayout, QuantityLaysOut) {
    const auto list = typeset(R"(\pu{123})");
    EXPECT_EQ(list.items.size(), 3u);
    EXPECT_GT(list.width, 0.0);
}

// The TeX that chemistry writes uses many commands (\mathrm, \vphantom, \smash, \xrightarrow,
// \mathchoice, \raisebox, \mkern, text-mode math): every typical formula must typeset.
TEST(MhchemLayout, FormulasLayOut) {
    for (std::string_view tex :
         {R"(\ce{H2O})", R"(\ce{CO2 + H2O -> H2CO3})", R"(\ce{SO4^2-})", R"(\ce{Fe^{3+}})",
          R"(\ce{A ->[H2O] B})", R"(\ce{1/2 H2O})", R"(\ce{A\bond{~}B})", R"(\ce{K_{eq}})",
          R"(\ce{2H2 + O2 <=> 2H2O})", R"(\ce{Zn^2+ + 2e- -> Zn (s)})", R"(\pu{1.5e3 m/s})",
          R"(\pu{20 °C})"}) {
        const auto list = typeset(tex);
        EXPECT_FALSE(list.items.empty()) << tex;
        EXPECT_GT(list.width, 0.0) << tex;
    }
}

TEST(MhchemLayout, EscapesSplitMatrixCells) {
    const auto nodes = morva_parser::parser::parse(R"(\begin{matrix}\ce{A & B}\end{matrix})");
    ASSERT_TRUE(nodes) << nodes.error().message;
    ASSERT_EQ(nodes->size(), 1u);
    const std::string json = morva_parser::parse_node::to_json(*nodes);
    EXPECT_NE(json.find("\"type\":\"array\""), std::string::npos) << json;
    EXPECT_EQ(typeset(R"(\begin{matrix}\ce{A & B}\end{matrix})").items.size(), 2u);
}

}  // namespace mhchem_layout_test
