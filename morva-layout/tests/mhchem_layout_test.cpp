// Chemistry typeset end to end: \ce and \pu through expansion, parse, layout and display list.

#include <gtest/gtest.h>

#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"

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

TEST(MhchemLayout, FormulaLaysOut) {
    GTEST_SKIP() << "waits for \\mathrm, \\vphantom and \\smash";
    const auto list = typeset(R"(\ce{H2O})");
    EXPECT_FALSE(list.items.empty());
}

TEST(MhchemLayout, EscapesSplitMatrixCells) {
    GTEST_SKIP() << "waits for \\mathrm";
    const auto nodes = morva_parser::parser::parse(R"(\begin{matrix}\ce{A & B}\end{matrix})");
    ASSERT_TRUE(nodes) << nodes.error().message;
    ASSERT_EQ(nodes->size(), 1u);
    const std::string json = morva_parser::parse_node::to_json(*nodes);
    EXPECT_NE(json.find("\"type\":\"array\""), std::string::npos) << json;
    EXPECT_EQ(typeset(R"(\begin{matrix}\ce{A & B}\end{matrix})").items.size(), 2u);
}

}  // namespace mhchem_layout_test
