// The prooftree environment: the proof stack of the bussproofs commands, labels, line styles and
// orientation, the errors of the body, and its depth limit.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "morva-parser/tests/array_test_support.hpp"
#include "morva-parser/tests/frontend_test_support.hpp"

namespace array_test {
namespace {

using frontend_test::parse_error;

std::string proof(std::string_view body) {
    return std::string("\\begin{prooftree}").append(body).append("\\end{prooftree}");
}

// A branch as its conclusion's texts, then ":dashed" or ":none" for a line that is not solid,
// "^" with the root at the top, "<left" and ">right" labels, and the premises in parentheses.
std::string branch_text(const pn::ProofBranch& branch) {
    std::string out = texts(branch.conclusion);
    if (branch.lineStyle != pn::ProofLineStyle::Solid) {
        out.append(":").append(pn::line_style_name(branch.lineStyle));
    }
    if (branch.rootAtTop) out += "^";
    if (branch.leftLabel) out.append("<").append(texts(*branch.leftLabel));
    if (branch.rightLabel) out.append(">").append(texts(*branch.rightLabel));
    if (branch.premises.empty()) return out;
    out += "(";
    for (std::size_t i = 0; i < branch.premises.size(); ++i) {
        if (i) out += " ";
        out += branch_text(branch.premises[i]);
    }
    return out + ")";
}

std::string tree_text(std::string_view body) {
    auto nodes = morva_parser::parser::parse(proof(body));
    if (!nodes) return "error: " + nodes.error().message;
    if (nodes->size() != 1 || !nodes->front().is<pn::ProofTree>()) return "not one proof tree";
    return branch_text(nodes->front().as<pn::ProofTree>()->tree);
}

// `n` inferences of one premise each over one axiom.
std::string chain(std::size_t n) {
    std::string body = "\\AxiomC{a}";
    for (std::size_t i = 0; i < n; ++i) body += "\\UnaryInfC{a}";
    return body;
}

TEST(ProofTreeEnvironment, Trees) {
    struct Case {
        std::string_view body;
        std::string_view tree;
    };
    const Case cases[] = {
        {R"(\AxiomC{A}\AxiomC{B}\BinaryInfC{A \land B})", "A\\landB(A:none B:none)"},
        {R"(\AxiomC{A}\UnaryInfC{B}\UnaryInfC{C})", "C(B(A:none))"},
        {R"(\AXC{A}\UIC{B}\UIC{C})", "C(B(A:none))"},
        {R"( \Axiom A \UnaryInf B )", "B(A:none)"},
        // The earliest pushed premise is the leftmost; only the top entries are taken.
        {R"(\AxiomC{A}\AxiomC{B}\UnaryInfC{C}\BinaryInfC{D})", "D(A:none C(B:none))"},
        {R"(\AXC{A}\AXC{B}\AXC{C}\TIC{D})", "D(A:none B:none C:none)"},
        {R"(\AXC{a}\AXC{b}\AXC{c}\AXC{d}\QuaternaryInfC{e})", "e(a:none b:none c:none d:none)"},
        {R"(\AXC{a}\AXC{b}\AXC{c}\AXC{d}\AXC{e}\QuinaryInf{f})",
         "f(a:none b:none c:none d:none e:none)"},
        // Labels wait for the next inference; axioms leave them; a later one replaces an earlier.
        {R"(\LeftLabel{r}\AxiomC{A}\UnaryInfC{B})", "B<r(A:none)"},
        {R"(\AXC{A}\RL{x}\LL{y}\LL{z}\UIC{B}\UIC{C})", "C(B<z>x(A:none))"},
        // Line styles and orientation hold for one inference, the \always forms by default.
        {R"(\AXC{A}\dashedLine\UIC{B}\UIC{C})", "C(B:dashed(A:none))"},
        {R"(\AXC{A}\noLine\UIC{B}\singleLine\UIC{C})", "C(B:none(A:none))"},
        {R"(\alwaysDashedLine\AXC{A}\UIC{B}\solidLine\UIC{C}\UIC{D}\alwaysSolidLine\UIC{E})",
         "E(D:dashed(C(B:dashed(A:none))))"},
        {R"(\AXC{A}\alwaysNoLine\UIC{B}\UIC{C})", "C:none(B:none(A:none))"},
        {R"(\AXC{A}\rootAtTop\UIC{B}\UIC{C})", "C(B^(A:none))"},
        {R"(\alwaysRootAtTop\AXC{A}\UIC{B}\rootAtBottom\UIC{C}\UIC{D})", "D^(C(B^(A:none)))"},
        {R"(\AXC{A}\alwaysRootAtTop\UIC{B}\alwaysRootAtBottom\UIC{C})", "C(B^(A:none))"},
        // Axioms have no line, whatever the pending style.
        {R"(\dashedLine\AxiomC{A}\UnaryInfC{B})", "B:dashed(A:none)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree_text(c.body), c.tree) << c.body;
    }
}

TEST(ProofTreeEnvironment, FCenterIsARelation) {
    auto nodes = morva_parser::parser::parse(proof(R"(\AxiomC{\Gamma \fCenter A})"));
    ASSERT_TRUE(nodes) << nodes.error().message;
    const pn::NodeList& conclusion = nodes->front().as<pn::ProofTree>()->tree.conclusion;
    ASSERT_EQ(conclusion.size(), 3u);
    const auto* atom = conclusion[1].as<pn::Atom>();
    ASSERT_TRUE(atom);
    EXPECT_EQ(atom->family, pn::AtomFamily::Rel);
    EXPECT_EQ(atom->text, "\\Rightarrow");
    // Outside a proof tree it is the same relation.
    EXPECT_TRUE(morva_parser::parser::parse(R"(\Gamma \fCenter \Delta)"));
}

// As in bussproofs, an argument with a dollar outside its own groups is text with its math
// between dollars; one without is math.
TEST(ProofTreeEnvironment, ArgumentsWithDollarsAreText) {
    const auto conclusion_of = [](std::string_view body) {
        auto nodes = morva_parser::parser::parse(proof(body));
        EXPECT_TRUE(nodes) << body << ": " << nodes.error().message;
        return nodes ? nodes->front().as<pn::ProofTree>()->tree : pn::ProofBranch{};
    };
    const pn::ProofBranch text = conclusion_of(R"(\AxiomC{$A \to B$}\UnaryInfC{$B$, by $\to$})");
    ASSERT_EQ(text.conclusion.size(), 7u);  // $B$ , space b y space $\to$
    EXPECT_EQ(text.conclusion.front().mode, pn::Mode::Text);
    const auto* math = text.conclusion.front().as<pn::Styling>();
    ASSERT_NE(math, nullptr);
    EXPECT_EQ(math->body.front().mode, pn::Mode::Math);
    EXPECT_EQ(text.premises.at(0).conclusion.size(), 1u);

    const pn::ProofBranch labelled =
        conclusion_of(R"(\AxiomC{$A$}\AxiomC{$B$}\RightLabel{$\land I$}\BinaryInfC{$A \land B$})");
    ASSERT_TRUE(labelled.rightLabel);
    EXPECT_EQ(labelled.rightLabel->front().mode, pn::Mode::Text);

    // Without a dollar, or with one only inside a group of the argument, it is math as before.
    EXPECT_EQ(conclusion_of(R"(\AxiomC{A \to B})").conclusion.front().mode, pn::Mode::Math);
    EXPECT_EQ(conclusion_of(R"(\AxiomC{\text{$x$} y})").conclusion.front().mode, pn::Mode::Math);
}

TEST(ProofTreeEnvironment, Errors) {
    struct Case {
        std::string tex;
        std::string_view message;
    };
    const Case cases[] = {
        {proof(R"(\AxiomC{A}\AxiomC{B})"),
         "prooftree ended with 2 proof stack item(s), expected 1"},
        {proof(""), "prooftree ended with 0 proof stack item(s), expected 1"},
        {proof(R"(\AxiomC{A}\BinaryInfC{C})"),
         R"(\BinaryInfC needs 2 premise(s), but only 1 available)"},
        {proof(R"(\QuinaryInfC{C})"), R"(\QuinaryInfC needs 5 premise(s), but only 0 available)"},
        {proof(R"(\AxiomC{A}\LeftLabel{r})"),
         R"(prooftree has a \LeftLabel or \RightLabel without a following inference command)"},
        {proof(R"(\RightLabel{r}\AxiomC{A})"),
         R"(prooftree has a \LeftLabel or \RightLabel without a following inference command)"},
        {proof(" x "), "x valid only as a supported bussproofs command within prooftree"},
        {proof(R"(\AxiomC{A}\frac{1}{2})"),
         R"(\frac valid only as a supported bussproofs command within prooftree)"},
        {R"(\begin{prooftree}\AxiomC{A})",
         "EOF valid only as a supported bussproofs command within prooftree"},
        {proof(R"(\AxiomC)"), R"(Expected argument for \AxiomC)"},
        {proof(R"(\AxiomC{A}\LeftLabel )"), R"(Expected argument for \LeftLabel)"},
        {R"(\begin{prooftree}\AxiomC{A}\UnaryInfC)", R"(Expected argument for \UnaryInfC)"},
        {R"(\frac{\begin{prooftree}\AXC}{\end{prooftree}})", R"(Expected argument for \AXC)"},
        {R"(\AxiomC{A})", R"(Undefined control sequence: \AxiomC)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error(c.tex).message, c.message) << c.tex;
    }
}

TEST(ProofTreeEnvironment, NestingStaysWithinTheDepthLimit) {
    EXPECT_EQ(tree_text(chain(3)), "a(a(a(a:none)))");
    EXPECT_TRUE(morva_parser::parser::parse(proof(chain(20))));
    EXPECT_EQ(parse_error(proof(chain(40))).message, "Recursion limit exceeded");
    // Wide trees are shallow: 256 axioms joined pairwise nest 9 deep.
    std::string wide;
    for (int i = 0; i < 256; ++i) {
        wide += "\\AxiomC{a}";
        for (int j = i + 1; j % 2 == 0; j /= 2) wide += "\\BinaryInfC{b}";
    }
    EXPECT_TRUE(morva_parser::parser::parse(proof(wide)));
}

}  // namespace
}  // namespace array_test
