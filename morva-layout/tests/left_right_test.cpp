// \left..\right groups, their \middle delimiters and the height cache of one layout call.

#include "morva-layout/src/engine/left_right.hpp"

#include <gtest/gtest.h>

#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"

namespace left_right_test {
namespace {

using namespace layout_test;
using morva_layout::engine::body_contains_middle;
using morva_layout::engine::layout_left_right;
using morva_layout::scoped_options::DelimiterKey;
using morva_layout::scoped_options::LazyDelimiterCache;
using morva_types::font_id::FontId;

constexpr double EPS = 1e-6;

// A rule of width 1 em reaching `height` above and `depth` below the baseline.
ParseNode strut(double height, double depth) {
    return math(pn::Rule{measure(-depth, "em"), measure(1, "em"), measure(height + depth, "em")});
}

ParseNode middle(std::string delim) {
    return math(pn::Middle{std::move(delim)});
}

ParseNode left_right(NodeList body, std::string left, std::string right) {
    return math(pn::LeftRight{std::move(body), std::move(left), std::move(right), std::nullopt});
}

const BoxContent::LeftRight& group_of(const LayoutBox& root) {
    return *only_child(root).as<BoxContent::LeftRight>();
}

TEST(LeftRight, ParenthesesAroundAnXHighBody) {
    // The body of \left(\rule[-0.022em]{1em}{0.705em}\right): target 0.780266, met by the
    // Main-Regular parenthesis.
    const LayoutBox root = lay(left_right({strut(0.683, 0.022)}, "(", ")"));
    const LayoutBox& box = only_child(root);
    const auto& group = group_of(root);
    const auto* left = group.left->as<BoxContent::Glyph>();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->font, FontId::MainRegular);
    EXPECT_EQ(left->codepoint, static_cast<std::uint32_t>('('));
    EXPECT_NEAR(box.width, 1.77778, EPS);
    EXPECT_NEAR(box.height, 0.75, EPS);
    EXPECT_NEAR(box.depth, 0.25, EPS);
}

TEST(LeftRight, BarsAroundATallBody) {
    // \left|\rule[-0.4em]{1em}{1.3em}\right|: target 1.3, three pieces of 0.60001.
    const LayoutBox root = lay(left_right({strut(0.9, 0.4)}, "|", "|"));
    for (const auto* bar : {group_of(root).left.get(), group_of(root).right.get()}) {
        ASSERT_TRUE(bar->is<BoxContent::Path>());
        EXPECT_NEAR(bar->height + bar->depth, 1.80003, EPS);
        EXPECT_NEAR(bar->height, 1.150015, EPS);
        EXPECT_NEAR(bar->depth, 0.650015, EPS);
        EXPECT_DOUBLE_EQ(bar->width, 0.333);
    }
}

TEST(LeftRight, NullDelimitersTakeNoRoom) {
    const LayoutBox root = lay(left_right({mathord("x")}, ".", "."));
    EXPECT_NEAR(only_child(root).width, 0.57153, EPS);
    EXPECT_TRUE(group_of(root).left->is<BoxContent::Kern>());
}

TEST(LeftRight, MiddleDelimitersShareTheGroupsHeight) {
    // Bodies of different heights on either side of the \middle; the whole body is 3 em high
    // and 2 em deep, which asks for delimiters 5 em tall.
    const LayoutBox root = lay(left_right({strut(0.3, 0), middle("|"), strut(3.0, 2.0)}, "(", ")"));
    const auto& group = group_of(root);
    const LayoutBox* bar = nullptr;
    for (const LayoutBox& child : group.body->as<BoxContent::HBox>()->children) {
        if (child.is<BoxContent::Path>()) bar = &child;
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->height + bar->depth, 9 * 0.60001, EPS);  // whole pieces reaching 5
    EXPECT_NEAR(group.left->height + group.left->depth, 5.0, EPS);
    EXPECT_NEAR(group.right->height + group.right->depth, 5.0, EPS);
}

// The cache is consulted with the body's content: a height stored for an equal body (other
// nodes, same content) is the one the delimiters get, and the first pass is skipped.
TEST(LeftRight, CachedHeightsServeEqualBodies) {
    const NodeList stored_body = {mathord("a"), middle("|"), mathord("b")};
    const NodeList equal_body = stored_body;
    LazyDelimiterCache cache;
    const ScopedOptions options(options_in(MathStyle::Text), &cache);
    cache.get().emplace(DelimiterKey(stored_body, "(", ")", options), 5.0);

    const LayoutBox box = layout_left_right(equal_body, "(", ")", options);
    const auto& group = *box.as<BoxContent::LeftRight>();
    EXPECT_NEAR(group.left->height + group.left->depth, 5.0, EPS);
    EXPECT_EQ(cache.get().size(), 1u);

    // Another delimiter pair or another style is another key.
    layout_left_right(equal_body, "[", ")", options);
    layout_left_right(equal_body, "(", ")", options.with_style(MathStyle::Display));
    EXPECT_EQ(cache.get().size(), 3u);
}

TEST(LeftRight, AGroupWithoutMiddleIsNotCached) {
    LazyDelimiterCache cache;
    const ScopedOptions options(options_in(MathStyle::Text), &cache);
    const NodeList body = {mathord("a"), left_right({middle("|")}, "(", ")")};
    layout_left_right(body, "(", ")", options);
    // Only the inner group, whose \middle it is, was measured.
    EXPECT_EQ(cache.get().size(), 1u);
}

// Nested groups with \middle at every level: an inner group is laid out again on each pass of
// the groups around it, and finds its height in the cache, so each level is measured once and
// the work grows with the square of the depth rather than doubling per level.
TEST(LeftRight, NestedMiddleGroupsShareOneHeightPerLevel) {
    std::string tex;
    constexpr int depth = 12;
    for (int i = 0; i < depth; ++i) tex += "\\left(a\\middle|";
    for (int i = 0; i < depth; ++i) tex += "b\\right)";
    const auto nodes = morva_parser::parser::parse(tex);
    ASSERT_TRUE(nodes) << nodes.error().message;
    const auto& outer = *nodes->at(0).as<pn::LeftRight>();

    LazyDelimiterCache cache;
    const ScopedOptions options(options_in(MathStyle::Text), &cache);
    const LayoutBox box = layout_left_right(outer.body, outer.left, outer.right, options);
    EXPECT_EQ(cache.get().size(), static_cast<std::size_t>(depth));
    EXPECT_TRUE(std::isfinite(box.height));
}

// A body at the end of the number range still gives delimiters of finite size and outline.
TEST(LeftRight, HugeBodiesKeepTheDelimitersFinite) {
    for (const char* delim : {"(", "|", "\\{", "\\langle"}) {
        SCOPED_TRACE(delim);
        const LayoutBox root = lay(left_right({strut(1.7e308, 0)}, delim, delim));
        const LayoutBox& left = *group_of(root).left;
        EXPECT_TRUE(std::isfinite(left.height) && std::isfinite(left.depth));
        const LayoutBox* path = &left;
        if (const auto* raised = left.as<BoxContent::Raised>()) path = raised->inner.get();
        if (const auto* p = path->as<BoxContent::Path>()) {
            for (const auto& c : p->commands) {
                c.for_each_point(
                    [](double x, double y) { EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)); });
            }
        }
    }
}

TEST(MiddleSearch, FollowsTheChildrenTheLayoutLaysOut) {
    struct Case {
        const char* name;
        NodeList body;
        MathStyle style;
        bool found;
    };
    const auto choice = [](NodeList display, NodeList text, NodeList script, NodeList ss) {
        return math(
            pn::MathChoice{std::move(display), std::move(text), std::move(script), std::move(ss)});
    };
    std::vector<Case> cases;
    cases.push_back({"plain", {mathord("a"), middle("|")}, MathStyle::Text, true});
    cases.push_back({"none", {mathord("a"), bin("+")}, MathStyle::Text, false});
    cases.push_back({"in a group", {group({group({middle("|")})})}, MathStyle::Text, true});
    cases.push_back(
        {"in a script", {supsub(mathord("a"), middle("|"), std::nullopt)}, MathStyle::Text, true});
    cases.push_back(
        {"in a fraction", {frac(mathord("a"), group({middle("/")}))}, MathStyle::Display, true});
    cases.push_back({"nested group keeps its own",
                     {left_right({mathord("a"), middle("|")}, "(", ")")},
                     MathStyle::Text,
                     false});
    cases.push_back(
        {"choice in text style", {choice({}, {middle("|")}, {}, {})}, MathStyle::Text, true});
    cases.push_back({"choice in display style",
                     {choice({}, {middle("|")}, {}, {})},
                     MathStyle::Display,
                     false});
    cases.push_back({"choice in a superscript",
                     {supsub(mathord("a"), choice({}, {}, {middle("|")}, {}), std::nullopt)},
                     MathStyle::Text,
                     true});
    cases.push_back({"choice in a script of a script",
                     {supsub(mathord("a"),
                             supsub(mathord("b"), choice({}, {}, {middle("|")}, {}), std::nullopt),
                             std::nullopt)},
                     MathStyle::Text,
                     false});
    // Sizes set text as text style at least, as their layout does.
    cases.push_back({"choice in a size change",
                     {math(pn::Sizing{7, {choice({}, {middle("|")}, {}, {})}})},
                     MathStyle::Script,
                     true});
    cases.push_back(
        {"choice in a style change",
         {math(pn::Styling{pn::StyleStr::Display, {choice({middle("|")}, {}, {}, {})}})},
         MathStyle::Text,
         true});
    // A cell as the environments build it: a style change around one group. The group's
    // nodes are searched in the cell's style.
    const auto cell = [](pn::StyleStr style, NodeList nodes) {
        NodeList inner;
        inner.push_back(group(std::move(nodes)));
        return math(pn::Styling{style, std::move(inner)});
    };
    const auto array = [](std::vector<NodeList> rows) {
        pn::Array a;
        a.body = std::move(rows);
        return math(std::move(a));
    };
    cases.push_back({"choice in a cell's style",
                     {array({{cell(pn::StyleStr::Text, {mathord("a")})},
                             {cell(pn::StyleStr::Display, {choice({middle("|")}, {}, {}, {})})}})},
                     MathStyle::Text,
                     true});
    cases.push_back({"choice in a script cell",
                     {array({{cell(pn::StyleStr::Script, {choice({}, {middle("|")}, {}, {})})}})},
                     MathStyle::Text,
                     false});
    cases.push_back({"in a group inside a cell",
                     {array({{cell(pn::StyleStr::Text, {mathord("a")}),
                              cell(pn::StyleStr::Text, {group({group({middle("|")})})})}})},
                     MathStyle::Text,
                     true});
    cases.push_back(
        {"a cell's own \\left group",
         {array({{cell(pn::StyleStr::Text, {left_right({mathord("a"), middle("|")}, "(", ")")})}})},
         MathStyle::Text,
         false});
    // A radical's index is in script-script style; what is set apart or never laid out (an
    // \hbox, a row's tag, the MathML branch) is not searched.
    cases.push_back({"choice in a root index",
                     {math(pn::Sqrt{mathord("x"), choice({}, {}, {}, {middle("|")})})},
                     MathStyle::Text,
                     true});
    cases.push_back({"in an \\hbox", {math(pn::HBox{{middle("|")}})}, MathStyle::Text, false});
    pn::Array tagged;
    tagged.body = {{mathord("a")}};
    tagged.tags = std::vector<pn::ArrayTag>{{pn::ArrayTag::Explicit{{middle("|")}}}};
    cases.push_back({"in a row's tag", {math(std::move(tagged))}, MathStyle::Text, false});
    cases.push_back(
        {"in the HTML branch", {math(pn::HtmlMathMl{{middle("|")}, {}})}, MathStyle::Text, true});
    cases.push_back({"in the MathML branch",
                     {math(pn::HtmlMathMl{{}, {middle("|")}})},
                     MathStyle::Text,
                     false});
    for (const Case& c : cases) {
        EXPECT_EQ(body_contains_middle(c.body, c.style), c.found) << c.name;
    }
}

TEST(MiddleSearch, DeepTreesNeedNoRecursion) {
    ParseNode node = middle("|");
    for (int i = 0; i < 100000; ++i) {
        NodeList body;
        body.push_back(std::move(node));
        node = group(std::move(body));
    }
    NodeList body;
    body.push_back(std::move(node));
    EXPECT_TRUE(body_contains_middle(body, MathStyle::Text));
    // Tearing the chain down is recursive too; unwind it by hand.
    ParseNode* top = &body.front();
    while (auto* g = top->as<pn::OrdGroup>()) {
        if (g->body.empty()) break;
        ParseNode inner = std::move(g->body.front());
        g->body.clear();
        *top = std::move(inner);
    }
}

}  // namespace
}  // namespace left_right_test
