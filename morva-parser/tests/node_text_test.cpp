#include "morva-parser/src/node_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace morva_parser::parse_node {
namespace {

// Texts on both sides of the inline limit: empty, one byte, the lengths where the short copy
// changes its chunks, the longest held in place and the first ones kept on the heap.
std::vector<std::string> sample_texts() {
    std::vector<std::string> texts;
    for (std::size_t n : {0, 1, 2, 3, 4, 7, 8, 9, 16, 17, 21, 22, 23, 24, 64}) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
        texts.push_back(text);
    }
    texts.push_back("\\alpha");
    texts.push_back("\xCE\xB1");  // α
    return texts;
}

TEST(NodeText, HoldsEveryLengthAndSurvivesCopiesAndMoves) {
    for (const std::string& text : sample_texts()) {
        SCOPED_TRACE(text.size());
        NodeText original(text);
        EXPECT_EQ(original.view(), text);
        EXPECT_EQ(original.size(), text.size());
        EXPECT_EQ(original.data()[text.size()], '\0');

        NodeText copy(original);
        EXPECT_EQ(copy, original);
        NodeText moved(std::move(copy));
        EXPECT_EQ(moved.view(), text);
        EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved text is empty

        NodeText assigned("x");
        assigned = moved;
        EXPECT_EQ(assigned.view(), text);
        assigned = std::move(moved);
        EXPECT_EQ(assigned.view(), text);
        assigned = assigned;  // NOLINT: self-assignment keeps the text
        EXPECT_EQ(assigned.view(), text);
        assigned = "y";
        EXPECT_EQ(assigned, "y");
        EXPECT_EQ(original.str(), text);
    }
}

TEST(NodeText, ComparesAndJoinsAsItsText) {
    const NodeText a("'");
    const NodeText b("'");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a + b, "''");
    EXPECT_EQ(a, std::string("'"));
    EXPECT_NE(a, "`");
    EXPECT_TRUE(NodeText("\\prime").starts_with('\\'));
    EXPECT_EQ(NodeText("\\limits").substr(1, 3), "lim");
}

}  // namespace
}  // namespace morva_parser::parse_node
