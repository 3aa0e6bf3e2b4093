#include "morva-parser/src/stack_safety.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva-parser/tests/frontend_test_support.hpp"

namespace {

using namespace morva_parser::parse_node;
using morva_parser::stack_safety::analyze_nodes;
using morva_parser::stack_safety::analyze_nodes_generally;
using morva_parser::stack_safety::DepthGuard;
using morva_parser::stack_safety::TreeMeasure;
namespace node_tally = morva_parser::node_tally;

ParseNode ord(std::string text) {
    return ParseNode(Mode::Math, TextOrd{std::move(text)});
}
ParseNode group(NodeList body) {
    return ParseNode(Mode::Math, OrdGroup{std::move(body), {}});
}
NodeList one(ParseNode n) {
    NodeList list;
    list.push_back(std::move(n));
    return list;
}

TEST(AnalyzeNodes, DepthAndWeightOfSmallTrees) {
    EXPECT_EQ(analyze_nodes({}), (TreeMeasure{0, 0}));
    EXPECT_EQ(analyze_nodes(one(ord("x"))), (TreeMeasure{0, 1}));
    EXPECT_EQ(analyze_nodes(one(ord("abc"))), (TreeMeasure{0, 3}));
    EXPECT_EQ(analyze_nodes(one(ord(""))), (TreeMeasure{0, 1}));
    EXPECT_EQ(analyze_nodes(one(ord("\xC3\xA9\xC3\xA9"))), (TreeMeasure{0, 2}))
        << "characters, not bytes";
    // A group at top level adds a level; one that is a command's single argument shares it.
    EXPECT_EQ(analyze_nodes(one(group(one(ord("x"))))), (TreeMeasure{1, 2}));
    EXPECT_EQ(analyze_nodes(one(ParseNode(Mode::Math, Sqrt{group(one(ord("x"))), {}}))),
              (TreeMeasure{1, 3}));
    // The base stays at the supsub's level; the script goes one deeper.
    EXPECT_EQ(
        analyze_nodes(one(ParseNode(Mode::Math, SupSub{ord("x"), std::nullopt, std::nullopt}))),
        (TreeMeasure{0, 2}));
    EXPECT_EQ(
        analyze_nodes(one(ParseNode(Mode::Math, SupSub{std::nullopt, ord("2"), std::nullopt}))),
        (TreeMeasure{1, 2}));
}

// Every child a kind holds is measured, also where the layout draws nothing: the name group of
// an \end left as an argument (\sqrt\end{ab}) is one deeper than the node.
TEST(AnalyzeNodes, EveryChildOfEveryKindIsMeasured) {
    NodeList name;
    name.push_back(ord("a"));
    name.push_back(ord("b"));
    const ParseNode end(Mode::Math, Environment{"ab", group(std::move(name))});
    EXPECT_EQ(analyze_nodes(one(end)), (TreeMeasure{1, 4}));
    EXPECT_EQ(analyze_nodes(one(ParseNode(Mode::Math, Sqrt{end, {}}))), (TreeMeasure{2, 5}));
}

// A long list keeps many visits pending at once: nested groups at both ends of it are measured
// like the same groups alone.
TEST(AnalyzeNodes, WideListsCountEveryNodeAtItsDepth) {
    NodeList wide;
    wide.push_back(group(one(group(one(group(one(ord("x"))))))));  // depth 3, weight 4
    for (int i = 0; i < 98; ++i) wide.push_back(ord("y"));
    wide.push_back(group(one(group(one(ord("z"))))));  // depth 2, weight 3
    EXPECT_EQ(analyze_nodes(wide), (TreeMeasure{3, 105}));
}

// Every level leaves a sibling waiting while its group is measured, so the pending work grows
// with the depth and goes past the fixed buffer; each sibling is still counted once.
TEST(AnalyzeNodes, SiblingsLeftPendingAtEveryLevelAreCounted) {
    constexpr int kLevels = 100;
    NodeList list = one(ord("x"));
    for (int i = 0; i < kLevels; ++i) {
        NodeList level;
        level.push_back(group(std::move(list)));
        level.push_back(ord("yy"));
        list = std::move(level);
    }
    EXPECT_EQ(analyze_nodes(list), (TreeMeasure{kLevels, 3u * kLevels + 1u}));
}

TEST(AnalyzeNodes, PmbDoublesTheWeightOfWhatItHolds) {
    ParseNode node = ord("ab");
    for (int k = 1; k <= 3; ++k) node = ParseNode(Mode::Math, Pmb{"mord", one(std::move(node))});
    // Three pmb nodes weigh 1 + 2 + 4; the text of two characters inside weighs 2 * 8.
    EXPECT_EQ(analyze_nodes(one(node)).weight, 7u + 16u);
    // Deep nesting saturates instead of wrapping around below the limit.
    for (int k = 0; k < 70; ++k) node = ParseNode(Mode::Math, Pmb{"mord", one(std::move(node))});
    EXPECT_EQ(analyze_nodes(one(node)).weight, UINT64_MAX);
}

TEST(AnalyzeNodes, ArrayWeighsMissingCellsAndLines) {
    Array array;
    for (int cells = 1; cells <= 3; ++cells) {
        NodeList row;
        for (int c = 0; c < cells; ++c) row.push_back(ord("x"));
        array.body.push_back(std::move(row));
    }
    array.hLinesBeforeRow = {{}, {}, {}, {}};
    EXPECT_EQ(analyze_nodes(one(ParseNode(Mode::Math, array))), (TreeMeasure{1, 4 + 6}));
    array.hLinesBeforeRow = {{true}, {}, {false, true}, {}};
    EXPECT_EQ(analyze_nodes(one(ParseNode(Mode::Math, array))).weight, 7u + 6u);
}

TEST(AnalyzeNodes, ProofTreesAreMeasuredBranchByBranch) {
    ProofBranch leaf;
    leaf.conclusion = one(ord("A"));
    ProofBranch root;
    root.conclusion = one(ord("B"));
    root.premises = {leaf, leaf};
    root.leftLabel = one(ord("r"));
    const TreeMeasure m = analyze_nodes(one(ParseNode(Mode::Math, ProofTree{root})));
    // The proof tree node 1, the root branch 1 + B + r, each leaf 1 + A.
    EXPECT_EQ(m.weight, 1u + 3u + 2u * 2u);
    EXPECT_EQ(m.depth, 2u);
}

TEST(AnalyzeNodes, VeryDeepTreesAreMeasuredWithoutRecursion) {
    NodeList list = one(ord("x"));
    for (int i = 0; i < 200'000; ++i) list = one(group(std::move(list)));
    EXPECT_EQ(analyze_nodes(list), (TreeMeasure{200'000, 200'001}));
    // Taken apart level by level: the test itself must not recurse 200,000 frames deep.
    while (!list.empty() && list.front().is<OrdGroup>()) {
        NodeList inner = std::move(list.front().as<OrdGroup>()->body);
        list = std::move(inner);
    }
}

// The quick recursion measures the trees it takes on as the general walk does; the trees it
// leaves to that walk (deep ones, \pmb, proof trees) come out the same too.
TEST(AnalyzeNodes, QuickMeasureEqualsTheGeneralWalk) {
    const char* const formulas[] = {
        "x^{2}_{i} + \\frac{a}{b}",
        "{{{x}}}^{{y}}",
        "\\sqrt[3]{\\overline{ab}} \\verb|abc| \\sin x \\operatorname{Var}",
        "\\begin{array}{cc} a & b \\\\ c \\\\ \\hline d & e & f \\end{array}",
        "\\begin{aligned} a &= b \\tag{1} \\\\ &= \\left( \\mathbf{c} \\middle| d \\right) "
        "\\end{aligned}",
        "\\text{t\xC3\xA9xt} \\mathchoice{a}{b}{c}{d} \\xrightarrow[below]{above}",
        "\\pmb{x + \\pmb{y}}",
        "\\begin{prooftree} \\AxiomC{A} \\UnaryInfC{B} \\end{prooftree}",
        "\\begin{CD} A @>f>> B \\end{CD}",
        // Groups of symbols alone, empty ones, and groups whose symbols come before a node
        // that is none.
        "{} x^{} {a}{\\alpha\\beta} \\sqrt{{}} \\frac{\\text{\xC3\xA9}}{}",
        "{ab\\frac{c}{d}} {x^2 y} {{a}b{}}",
    };
    for (const char* formula : formulas) {
        const auto parsed = morva_parser::parser::parse(formula);
        ASSERT_TRUE(parsed) << formula;
        EXPECT_EQ(analyze_nodes(*parsed), analyze_nodes_generally(*parsed)) << formula;
    }
    for (const int levels : {31, 32, 33, 40}) {
        NodeList list = one(ord("x"));
        for (int i = 0; i < levels; ++i) list = one(group(std::move(list)));
        EXPECT_EQ(analyze_nodes(list), analyze_nodes_generally(list)) << levels;
        // Scripts whose base is a script, all at one level.
        ParseNode chain = ord("y");
        for (int i = 0; i < levels * 10; ++i) {
            chain = ParseNode(Mode::Math, SupSub{std::move(chain), ord("2"), std::nullopt});
        }
        const NodeList scripts = one(std::move(chain));
        EXPECT_EQ(analyze_nodes(scripts), analyze_nodes_generally(scripts)) << levels;
    }
}

TEST(DepthGuard, ThirtyThirdLevelFailsAndEveryLevelIsReturned) {
    auto state = morva_parser::stack_safety::make_depth_state();
    {
        std::vector<DepthGuard> held;
        for (int i = 0; i < 32; ++i) {
            auto guard = DepthGuard::enter(state);
            ASSERT_TRUE(guard) << i;
            held.push_back(std::move(*guard));
        }
        EXPECT_EQ(state->depth(), 32u);
        const auto refused = DepthGuard::enter(state);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "Recursion limit exceeded");
        EXPECT_FALSE(refused.error().loc);
        EXPECT_EQ(state->depth(), 32u);
    }
    EXPECT_EQ(state->depth(), 0u);
}

std::string nested_groups(int levels) {
    return std::string(levels, '{') + "x" + std::string(levels, '}');
}

TEST(TreeCheck, DepthAboveThirtyTwoIsRefused) {
    auto nested = [](int levels) {
        NodeList list = one(ord("x"));
        for (int i = 0; i < levels; ++i) list = one(group(std::move(list)));
        return list;
    };
    EXPECT_TRUE(morva_parser::stack_safety::check_tree(nested(32)));
    const auto refused = morva_parser::stack_safety::check_tree(nested(33));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Recursion limit exceeded");
    EXPECT_FALSE(refused.error().loc);

    EXPECT_TRUE(morva_parser::parser::parse(nested_groups(32)));
    EXPECT_EQ(frontend_test::parse_error(nested_groups(33)).message, "Recursion limit exceeded");
    std::string fractions = "x";
    for (int i = 0; i < 33; ++i) fractions = "\\frac{" + fractions + "}{y}";
    EXPECT_EQ(frontend_test::parse_error(fractions).message, "Recursion limit exceeded");
}

TEST(TreeCheck, WeightLimitAfterParsing) {
    // A single textord weighs one per character: \verb bodies make exact weights cheaply.
    const std::string body_65536(65'536, 'a');
    EXPECT_TRUE(morva_parser::parser::parse("\\verb|" + body_65536 + "|"));
    const auto refused = frontend_test::parse_error("\\verb|" + body_65536 + "a|");
    EXPECT_EQ(refused.message, "Layout resource limit exceeded");
    EXPECT_FALSE(refused.loc);
}

std::string repeated(int times, const std::string& open, const std::string& inner,
                     const std::string& close) {
    std::string text = inner;
    for (int i = 0; i < times; ++i) text = open + text + close;
    return text;
}

// The outcome of a parse with the tally read around it: the error message, or for a tree how
// the check with the tally took it ("bounded" without the walk, "settled" partly walked,
// "walked" whole), whose verdict must be the walk's. Every tree the tally covers (one with no
// node it leaves out) is checked against the measure too: no deeper than the nodes that can
// hold nodes, no heavier than the nodes at their heaviest.
std::string parse_counted(const std::string& tex) {
    const node_tally::Tally before = node_tally::tally;
    const auto parsed = morva_parser::parser::parse(tex);
    const node_tally::Tally made = node_tally::since(before);
    if (!parsed) return parsed.error().message;
    if (made.unbounded == 0) {
        const TreeMeasure m = analyze_nodes(*parsed);
        EXPECT_GE(made.composites, m.depth) << tex;
        EXPECT_GE(made.nodes * node_tally::kBoundedTextBytes, m.weight) << tex;
    }
    using morva_parser::stack_safety::CheckedBy;
    const auto checked = morva_parser::stack_safety::check_tree_counted(*parsed, made);
    const auto walked = morva_parser::stack_safety::check_tree(*parsed);
    EXPECT_EQ(static_cast<bool>(checked.status), static_cast<bool>(walked)) << tex;
    if (!checked.status && !walked) {
        EXPECT_EQ(checked.status.error().message, walked.error().message) << tex;
    }
    if (checked.by == CheckedBy::Tally) return "bounded";
    return checked.by == CheckedBy::PartOfTheWalk ? "settled" : "walked";
}

// Deep trees made every way a parse makes nodes (groups, commands' arguments, scripts,
// delimiters, infix fractions, macros that build groups, environments, chemistry), at and past
// the limits: the tally bounds each tree it covers, and the trees it bounds are those the walk
// accepts. Some are refused by the depth guard during the parse, others by the walk after it.
TEST(TreeCheck, TallyBoundsOnlyTreesWithinTheLimits) {
    const std::string kDepth = "Recursion limit exceeded";
    const std::string kWeight = "Layout resource limit exceeded";
    std::string fractions;
    for (int i = 0; i < 20; ++i) fractions += "\\frac{a}{b} + ";
    const std::string macros = "\\def\\a{{x}}\\def\\b{{\\a}}\\def\\c{{\\b}}\\def\\d{{\\c}}";
    const std::pair<std::string, std::string> cases[] = {
        {"x + y", "bounded"},
        {fractions, "settled"},
        {fractions + repeated(20, "{", "x", "}"), "settled"},
        {fractions + repeated(31, "{", "x", "}"), "settled"},
        {fractions + repeated(32, "{", "x", "}"), "walked"},
        {fractions + repeated(32, "\\sqrt{", "x^2", "}"), kDepth},
        {repeated(20, "{", "x", "}") + fractions, "settled"},
        {repeated(12, "{", "x", "}"), "bounded"},
        {repeated(32, "{", "x", "}"), "bounded"},
        {repeated(33, "{", "x", "}"), kDepth},
        {repeated(31, "{", "x^2", "}"), "bounded"},
        {repeated(31, "{", "\\sqrt2", "}"), "bounded"},
        {repeated(16, "\\sqrt{", "x", "}"), "bounded"},
        {repeated(32, "\\sqrt{", "x", "}"), "walked"},
        {repeated(32, "\\sqrt{", "x^2", "}"), kDepth},
        {repeated(32, "\\sqrt{", "{x}", "}"), kDepth},
        {repeated(16, "x^{", "y", "}"), "bounded"},
        {repeated(16, "x^{", "{\\displaystyle x}", "}"), "settled"},
        {repeated(10, "\\frac{", "x", "}{y}"), "bounded"},
        {repeated(12, "{a\\over ", "x", "}"), "settled"},
        {repeated(16, "{\\displaystyle ", "x", "}"), "bounded"},
        {repeated(17, "{\\displaystyle ", "x", "}"), kDepth},
        {"\\sqrt{" + repeated(15, "{\\displaystyle ", "x", "}") + "}", "bounded"},
        {repeated(16, "{\\color{red}", "x", "}"), "walked"},
        {repeated(16, "\\left(", "x", "\\right)"), "bounded"},
        {repeated(17, "\\left(", "x", "\\right)"), "walked"},
        {repeated(5, "\\boxed{\\mathbf{", "x", "}}"), kDepth},
        {"\\def\\g#1{{#1}}" + repeated(20, "\\g{", "x", "}"), "bounded"},
        {"\\def\\g#1{{{#1}}}" + repeated(12, "\\g{", "x", "}"), "bounded"},
        {macros + repeated(24, "{", "\\d", "}"), "bounded"},
        {repeated(3, "\\begin{matrix}", "x", "\\end{matrix}"), "bounded"},
        {"\\begin{matrix} a & b & c \\\\ d \\end{matrix}", "bounded"},
        {"\\begin{matrix}" + std::string(30, '&') + "\\\\ d \\end{matrix}", "walked"},
        {"\\begin{array}{c}" + repeated(25, "\\hline ", "x", "\\\\") + "\\end{array}", "walked"},
        {repeated(11, "\\ce{(", "H2O", ")}"), "bounded"},
        {"\\ce{A^{" + repeated(6, "{", "2", "}") + "}}", "bounded"},
        {repeated(11, "\\ce{A^{", "2", "}}"), "settled"},
        {repeated(8, "\\pmb{", "x", "}"), "walked"},
        {repeated(2, "\\mathchoice{", "x", "}{y}{z}{w}"), "bounded"},
        {"\\text{" + std::string(2'000, 'a') + "}", "bounded"},
        {"\\text{" + std::string(4'000, 'a') + "}", "walked"},
        {"\\text{" + std::string(65'537, 'a') + "}", kWeight},
    };
    for (const auto& [tex, outcome] : cases) EXPECT_EQ(parse_counted(tex), outcome) << tex;
}

// Copies and moves of a deep tree are counted like the nodes a parse makes: a tally read
// around them bounds the copy only when the copy is within the limits.
TEST(TreeCheck, TallyCountsCopiesAndLongTexts) {
    for (const int levels : {8, 31, 32, 33, 40}) {
        NodeList deep = one(ord("x"));
        for (int i = 0; i < levels; ++i) deep = one(group(std::move(deep)));
        const node_tally::Tally before = node_tally::tally;
        NodeList copy = deep;
        ParseNode assigned;
        assigned = copy.front();
        NodeList moved = one(std::move(assigned));
        const node_tally::Tally made = node_tally::since(before);
        EXPECT_EQ(made.composites, 2u * levels) << levels;
        if (morva_parser::stack_safety::tally_bounds_tree(made)) {
            EXPECT_TRUE(morva_parser::stack_safety::check_tree(copy)) << levels;
            EXPECT_TRUE(morva_parser::stack_safety::check_tree(moved)) << levels;
        }
        // The copy alone, counted on its own, is bounded exactly when within the depth limit.
        const node_tally::Tally alone = node_tally::tally;
        const NodeList second = deep;
        EXPECT_EQ(morva_parser::stack_safety::tally_bounds_tree(node_tally::since(alone)),
                  levels <= 32)
            << levels;
        EXPECT_EQ(static_cast<bool>(morva_parser::stack_safety::check_tree(second)), levels <= 32);
    }
    // A kind that moves member by member leaves a node of its kind behind: both are counted.
    static_assert(!kKindIsBoxed<Environment> &&
                  KindFields<Environment>::moves == Moves::MemberWise);
    const node_tally::Tally before_move = node_tally::tally;
    ParseNode environment(Mode::Math, Environment{"x", group(one(ord("y")))});
    const ParseNode moved(std::move(environment));
    EXPECT_EQ(node_tally::since(before_move).composites, 3u);

    const node_tally::Tally before = node_tally::tally;
    const NodeList short_text = one(ord(std::string(22, 'a')));
    EXPECT_TRUE(morva_parser::stack_safety::tally_bounds_tree(node_tally::since(before)));
    const NodeList long_text = one(ord(std::string(23, 'a')));
    EXPECT_FALSE(morva_parser::stack_safety::tally_bounds_tree(node_tally::since(before)));
}

// Nodes the tally does not count as holding nodes (empty markers here) do not count as entered
// by the walk that may stop early: a chain one level too deep, with two of them at every level,
// is still refused.
TEST(TreeCheck, UncountedNodesDoNotShortenTheWalk) {
    for (const int levels : {32, 33}) {
        const node_tally::Tally before = node_tally::tally;
        NodeList deep = one(ord("x"));
        for (int i = 0; i < levels; ++i) {
            NodeList body;
            body.emplace_back();
            body.emplace_back();
            body.push_back(group(std::move(deep)));
            deep = std::move(body);
        }
        const node_tally::Tally made = node_tally::since(before);
        ASSERT_EQ(made.composites, static_cast<std::uint64_t>(levels));
        const auto checked = morva_parser::stack_safety::check_tree_counted(deep, made);
        EXPECT_EQ(static_cast<bool>(checked.status), levels <= 32) << levels;
        EXPECT_EQ(static_cast<bool>(morva_parser::stack_safety::check_tree(deep)), levels <= 32);
    }
}

}  // namespace
