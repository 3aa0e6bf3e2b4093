// \left, \middle, \right and the fixed sizes \big .. \Bigg.

#include <gtest/gtest.h>

#include "morva-parser/src/functions/left_right.hpp"
#include "morva-parser/tests/frontend_test_support.hpp"

namespace delimiter_commands_test {
namespace {

using namespace morva_parser::parse_node;
using frontend_test::parse_error;
using morva_parser::parser::parse;

// The one node a formula parses to.
ParseNode only_node(std::string_view tex) {
    // Records a failure if the parse fails or gives other than one node, and then returns a
    // default-constructed node, so the caller's type checks fail without touching missing
    // elements.
    auto nodes = parse(tex);
    EXPECT_TRUE(nodes) << tex << ": " << (nodes ? "" : nodes.error().message);
    if (!nodes || nodes->size() != 1) {
        ADD_FAILURE() << tex << " did not give one node";
        return ParseNode();
    }
    return std::move(nodes->front());
}

TEST(LeftRight, GroupTakesItsBodyAndBothDelimiters) {
    // The body keeps only what lies between the delimiters, no right colour is set, and the node
    // has no source location.
    const ParseNode node = only_node("\\left( x \\right)");
    const auto* group = node.as<LeftRight>();
    ASSERT_NE(group, nullptr) << node.to_json();
    EXPECT_EQ(group->left, "(");
    EXPECT_EQ(group->right, ")");
    EXPECT_FALSE(group->rightColor.has_value());
    ASSERT_EQ(group->body.size(), 1u);
    EXPECT_TRUE(group->body[0].is<MathOrd>());
    EXPECT_FALSE(node.loc.has_value());
}

TEST(LeftRight, AnySymbolIsADelimiterOfAGrowingPair) {
    // \left and \right accept ".", plain letters and a Unicode angle bracket, each stored as
    // written, unlike the \big family tested below.
    const ParseNode dot = only_node("\\left. x \\right|");
    EXPECT_EQ(dot.as<LeftRight>()->left, ".");
    EXPECT_EQ(dot.as<LeftRight>()->right, "|");
    const ParseNode letters = only_node("\\left a x \\right b");
    EXPECT_EQ(letters.as<LeftRight>()->left, "a");
    EXPECT_EQ(letters.as<LeftRight>()->right, "b");
    EXPECT_EQ(only_node("\\left\u27E8 x \\right\u27E9").as<LeftRight>()->left, "\u27E8");
}

TEST(LeftRight, MiddleStandsAnywhereInsideTheBody) {
    // \middle becomes an element of the body, between the nodes it separates.
    const ParseNode node = only_node("\\left( a \\middle| b \\right)");
    const auto& body = node.as<LeftRight>()->body;
    ASSERT_EQ(body.size(), 3u);
    ASSERT_TRUE(body[1].is<Middle>());
    EXPECT_EQ(body[1].as<Middle>()->delim, "|");

    // A \middle inside a braced group within the body is still accepted, because braces do not
    // reset the count of open \left groups.
    const ParseNode braced = only_node("\\left( {a \\middle| b} \\right)");
    const auto& group = braced.as<LeftRight>()->body.at(0).as<OrdGroup>()->body;
    EXPECT_TRUE(group.at(1).is<Middle>());
    // A nested group counts up and down again: the outer body still accepts \middle after it.
    const ParseNode nested = only_node("\\left( \\left[ a \\right] \\middle| b \\right)");
    EXPECT_TRUE(nested.as<LeftRight>()->body.at(1).is<Middle>());
}

TEST(LeftRight, Errors) {
    struct Case {
        const char* tex;
        const char* message;
    };
    // Each case pairs a formula with the exact error message it must produce.
    const Case cases[] = {
        {"\\left( x", "Expected '\\right', got 'EOF'"},
        {"\\left{x}", "Invalid delimiter type 'ordgroup'"},
        {"\\left( x \\right{)}", "Invalid delimiter type 'ordgroup'"},
        {"\\left( x \\middle{|} \\right)", "Invalid delimiter type 'ordgroup'"},
        {"a \\middle| b", "\\middle must be within \\left and \\right"},
        {"\\left( a \\right) \\middle| b", "\\middle must be within \\left and \\right"},
        {"{\\left( a } \\right)", "Expected '\\right', got '}'"},
        {"\\right)", "Expected 'EOF', got '\\right'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error(c.tex).message, c.message) << c.tex;
    }
}

// A \left whose body cannot start because the depth is used up leaves the \left count as it
// found it, so a later \middle outside every body is still refused.
TEST(LeftRight, DepthLimitLeavesTheLeftCountUnchanged) {
    // The fixture's input is what follows \left. The loop enters depth guards until the limit is
    // reached and keeps them in the vector, so they stay entered when handle_left runs.
    frontend_test::ParserFixture fixture("( x \\right)");
    auto& parser = fixture.parser;
    std::vector<morva_parser::stack_safety::DepthGuard> held;
    while (parser.depth->depth() < parser.depth->limit()) {
        auto guard = morva_parser::stack_safety::DepthGuard::enter(parser.depth);
        ASSERT_TRUE(guard);
        held.push_back(std::move(*guard));
    }
    // handle_left is called directly with "(" as its delimiter argument, which bypasses the
    // parser's own dispatch.
    morva_parser::functions::FunctionContext context{"\\left", std::nullopt, std::nullopt, parser};
    NodeList args;
    args.emplace_back(Mode::Math, TextOrd{"("});
    const auto result =
        morva_parser::functions::left_right::handle_left(context, std::move(args), {});
    // The handler must fail with the recursion error and leave leftright_depth at zero, as it
    // found it.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Recursion limit exceeded");
    EXPECT_EQ(parser.leftright_depth, 0u);
}

TEST(DelimSizing, SizeAndClassComeFromTheName) {
    struct Case {
        const char* tex;
        std::uint8_t size;
        const char* mclass;
        const char* delim;
    };
    // Size 1 to 4 follows big, Big, bigg, Bigg; a suffix l, r or m gives mopen, mclose or mrel,
    // and no suffix gives mord.
    const Case cases[] = {
        {"\\bigl(", 1, "mopen", "("},
        {"\\Bigr\\rangle", 2, "mclose", "\\rangle"},
        {"\\bigm\\Vert", 1, "mrel", "\\Vert"},
        {"\\biggl[", 3, "mopen", "["},
        {"\\Biggm/", 4, "mrel", "/"},
        {"\\big|", 1, "mord", "|"},
        {"\\Big.", 2, "mord", "."},
        {"\\bigg\\lmoustache", 3, "mord", "\\lmoustache"},
        {"\\Bigg\\Updownarrow", 4, "mord", "\\Updownarrow"},
        {"\\Biggr\\backslash", 4, "mclose", "\\backslash"},
    };
    for (const Case& c : cases) {
        const ParseNode node = only_node(c.tex);
        const auto* sized = node.as<DelimSizing>();
        ASSERT_NE(sized, nullptr) << c.tex;
        EXPECT_EQ(sized->size, c.size) << c.tex;
        EXPECT_EQ(sized->mclass, c.mclass) << c.tex;
        EXPECT_EQ(sized->delim, c.delim) << c.tex;
    }
}

TEST(DelimSizing, OnlyTheListedDelimitersAreSized) {
    struct Case {
        const char* tex;
        const char* message;
    };
    // Each error names the refused delimiter, or the kind of node given, together with the sizing
    // command.
    const Case cases[] = {
        {"\\big a", "Invalid delimiter 'a' after '\\big'"},
        {"\\bigl{(}", "Invalid delimiter type 'ordgroup' after '\\bigl'"},
        {"\\Big\u27E8", "Invalid delimiter '\u27E8' after '\\Big'"},
        {"\\bigr\\alpha", "Invalid delimiter '\\alpha' after '\\bigr'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error(c.tex).message, c.message) << c.tex;
    }
}

}  // namespace
}  // namespace delimiter_commands_test
