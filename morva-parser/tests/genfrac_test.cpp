/*
 * Tests the fraction commands: \frac and its styled forms, the binomials, the infix operators and
 * \genfrac with explicit delimiters, bar size and style. fraction_of parses a formula down to its
 * single GenFrac, taking off any Styling wrapper and returning that wrapper's style. A table of
 * cases then compares every field. Later tests check how infix sides become numerator and
 * denominator, and call the handlers directly through a ParserFixture with arguments built by
 * hand.
 */
#include "morva-parser/src/functions/genfrac.hpp"

#include <gtest/gtest.h>

#include "morva-parser/tests/frontend_test_support.hpp"

namespace {

using namespace morva_parser::parse_node;
using frontend_test::parse_error;
using morva_parser::parser::parse;

// The one top-level node of a formula, with the styling wrapper (if any) taken off.
struct Fraction {
    // Set only when the fraction came wrapped in a Styling node.
    std::optional<StyleStr> style;
    GenFrac frac;
};

Fraction fraction_of(std::string_view tex) {
    auto nodes = parse(tex);
    EXPECT_TRUE(nodes) << tex << ": " << (nodes ? "" : nodes.error().message);
    if (!nodes || nodes->size() != 1) {
        ADD_FAILURE() << tex << " did not give one node";
        // On failure it returns an empty GenFrac with no delimiters or bar size, so the caller's
        // field comparisons still run and report mismatches.
        return {std::nullopt, GenFrac{false, ParseNode(), ParseNode(), false, {}, {}, {}}};
    }
    ParseNode node = std::move(nodes->front());
    std::optional<StyleStr> style;
    if (Styling* s = node.as<Styling>()) {
        style = s->style;
        EXPECT_EQ(s->body.size(), 1u);
        // The inner node is moved into a local first because s->body lives inside node, and the
        // next assignment replaces node.
        ParseNode inner = std::move(s->body.front());
        node = std::move(inner);
    }
    const GenFrac* frac = node.as<GenFrac>();
    if (!frac) {
        ADD_FAILURE() << tex << " gave " << node.type_name();
        return {std::nullopt, GenFrac{false, ParseNode(), ParseNode(), false, {}, {}, {}}};
    }
    return {style, *frac};
}

struct FracCase {
    const char* tex;
    std::optional<StyleStr> style;
    bool has_bar_line;
    std::optional<std::string> left;
    std::optional<std::string> right;
    bool continued;
    std::optional<Measurement> bar_size;
};

TEST(Genfrac, EveryKindOfFraction) {
    const std::optional<StyleStr> none;
    // A bar size of 0pt or a negative size draws no bar, while 2pt does. \genfrac's style digit 0
    // to 3 gives Display, Text, Script or Scriptscript, and 7, x or an empty argument gives no
    // style. A "." delimiter and the two-character "()" both give no delimiter.
    const FracCase cases[] = {
        {"\\frac{a}{b}", none, true, {}, {}, false, {}},
        {"\\dfrac{a}{b}", StyleStr::Display, true, {}, {}, false, {}},
        {"\\tfrac{a}{b}", StyleStr::Text, true, {}, {}, false, {}},
        {"\\cfrac{1}{2}", StyleStr::Display, true, {}, {}, true, {}},
        {"\\binom{n}{k}", none, false, "(", ")", false, {}},
        {"\\dbinom{n}{k}", StyleStr::Display, false, "(", ")", false, {}},
        {"\\tbinom{n}{k}", StyleStr::Text, false, "(", ")", false, {}},
        {"a \\over b", none, true, {}, {}, false, {}},
        {"a \\choose b", none, false, "(", ")", false, {}},
        {"a \\atop b", none, false, {}, {}, false, {}},
        {"a \\brace b", none, false, "\\{", "\\}", false, {}},
        {"a \\brack b", none, false, "[", "]", false, {}},
        {"a \\above 2pt b", none, true, {}, {}, false, Measurement{2, "pt"}},
        {"a \\above 0pt b", none, false, {}, {}, false, Measurement{0, "pt"}},
        {"a \\above{-1em} b", none, false, {}, {}, false, Measurement{-1, "em"}},
        {"\\genfrac(]{0pt}{2}{a}{b}", StyleStr::Script, false, "(", "]", false,
         Measurement{0, "pt"}},
        {"\\genfrac..{}{}{a}{b}", none, true, {}, {}, false, {}},
        {"\\genfrac{}{}{1pt}{7}{a}{b}", none, true, {}, {}, false, Measurement{1, "pt"}},
        {"\\genfrac{}{}{1pt}{x}{a}{b}", none, true, {}, {}, false, Measurement{1, "pt"}},
        {"\\genfrac{}{}{}{3}{a}{b}", StyleStr::Scriptscript, true, {}, {}, false, {}},
        {"\\genfrac++{}{0}{a}{b}", StyleStr::Display, true, "+", "+", false, {}},
        {"\\genfrac{()}{}{}{}{a}{b}", none, true, {}, {}, false, {}},
    };
    for (const FracCase& c : cases) {
        SCOPED_TRACE(c.tex);
        const Fraction f = fraction_of(c.tex);
        EXPECT_EQ(f.style, c.style);
        EXPECT_EQ(f.frac.hasBarLine, c.has_bar_line);
        EXPECT_EQ(f.frac.leftDelim, c.left);
        EXPECT_EQ(f.frac.rightDelim, c.right);
        EXPECT_EQ(f.frac.continued, c.continued);
        EXPECT_EQ(f.frac.barSize, c.bar_size);
    }
}

TEST(Genfrac, InfixSidesBecomeNumeratorAndDenominator) {
    // The infix form gives the same fraction as the prefix form, apart from the groups' spans.
    const Fraction over = fraction_of("a \\over b");
    // The infix sides are built as OrdGroups that have no source location of their own.
    const auto* numer = over.frac.numer->as<OrdGroup>();
    ASSERT_TRUE(numer);
    EXPECT_FALSE(over.frac.numer->loc);
    ASSERT_EQ(numer->body.size(), 1u);
    EXPECT_EQ(numer->body.front().as<MathOrd>()->text, "a");

    // Groups that stand alone on a side are used as they are.
    const Fraction braced = fraction_of("{a}\\over{b}");
    // A side that is a single braced group is used as it is and keeps its span: {a} covers 0-3 and
    // {b} covers 8-11.
    EXPECT_EQ(braced.frac.numer->loc, (SourceLocation{0, 3}));
    EXPECT_EQ(braced.frac.denom->loc, (SourceLocation{8, 11}));

    // An empty side is an empty group.
    const Fraction empty = fraction_of("\\over b");
    EXPECT_TRUE(empty.frac.numer->as<OrdGroup>()->body.empty());

    // One infix operator per group, but nested groups may have their own.
    EXPECT_EQ(parse_error("a \\over b \\over c").message, "only one infix operator per group");
    const Fraction nested = fraction_of("{a \\over b} \\over c");
    EXPECT_TRUE(nested.frac.numer->as<OrdGroup>()->body.front().is<GenFrac>());
}

TEST(Genfrac, InfixWithinAnArgumentEndsAtTheArgument) {
    // Inside \frac's first argument, \over divides only a by b, and that fraction becomes the
    // outer numerator.
    auto nodes = parse("\\frac{a\\over b}{c}");
    ASSERT_TRUE(nodes);
    const GenFrac* outer = nodes->front().as<GenFrac>();
    ASSERT_TRUE(outer);
    EXPECT_TRUE(outer->numer->as<OrdGroup>()->body.front().is<GenFrac>());
}

// The handlers themselves, with arguments built by hand.
TEST(GenfracHandlers, StyleNumbersAndInfixNodes) {
    frontend_test::ParserFixture fixture("");
    // Calls a handler directly with a FunctionContext that names the command over the fixture's
    // parser, plus the given arguments and an empty final list.
    auto call = [&](const char* name, auto handler, NodeList args) {
        morva_parser::functions::FunctionContext context{name, std::nullopt, std::nullopt,
                                                         fixture.parser};
        return handler(context, std::move(args), {});
    };
    auto style_arg = [](const char* text) { return ParseNode(Mode::Text, TextOrd{text}); };
    // The six arguments are two empty delimiter groups, a 1pt Size flagged as blank, the style
    // text, and the numerator and denominator.
    auto six = [&](const char* style) {
        NodeList args;
        args.push_back(ParseNode(Mode::Math, OrdGroup{}));
        args.push_back(ParseNode(Mode::Math, OrdGroup{}));
        args.push_back(ParseNode(Mode::Math, Size{{1, "pt"}, true}));
        args.push_back(style_arg(style));
        args.push_back(ParseNode(Mode::Math, MathOrd{"a"}));
        args.push_back(ParseNode(Mode::Math, MathOrd{"b"}));
        return args;
    };
    using namespace morva_parser::functions::genfrac;
    // A style of "1" or "+1" gives Text. A minus sign, a lone plus, empty text, 4 and a number too
    // large to read all give no Styling wrapper.
    const std::pair<const char*, std::optional<StyleStr>> styles[] = {
        {"1", StyleStr::Text},
        {"+1", StyleStr::Text},
        {"-1", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"4", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& [text, style] : styles) {
        auto node = call("\\genfrac", &handle_genfrac_full, six(text));
        ASSERT_TRUE(node);
        const Styling* s = node->as<Styling>();
        EXPECT_EQ(s ? std::optional<StyleStr>(s->style) : std::nullopt, style) << text;
    }
    // A blank bar size keeps the default rule.
    auto blank = call("\\genfrac", &handle_genfrac_full, six("x"));
    EXPECT_TRUE(blank->as<GenFrac>()->hasBarLine);
    EXPECT_FALSE(blank->as<GenFrac>()->barSize);

    // \atop yields an infix node that records \\atopfrac as its replacement. The doubled
    // backslashes are JSON escaping.
    EXPECT_EQ(call("\\atop", &handle_infix, {})->to_json(),
              R"json({"type":"infix","mode":"math","replaceWith":"\\\\atopfrac"})json");
    NodeList size;
    size.push_back(ParseNode(Mode::Math, Size{{0.5, "em"}, false}));
    // \above's infix node also carries its size.
    EXPECT_EQ(
        call("\\above", &handle_above_infix, std::move(size))->to_json(),
        R"json({"type":"infix","mode":"math","replaceWith":"\\\\abovefrac","size":{"number":0.5,"unit":"em"}})json");
    // \\abovefrac without a size draws no bar.
    NodeList three;
    three.push_back(ParseNode(Mode::Math, MathOrd{"a"}));
    three.push_back(ParseNode(Mode::Math, Infix{"\\\\abovefrac", std::nullopt}));
    three.push_back(ParseNode(Mode::Math, MathOrd{"b"}));
    // With a middle Infix that carries no size, \\abovefrac gives neither a bar line nor a bar
    // size.
    auto bare = call("\\\\abovefrac", &handle_abovefrac, std::move(three));
    EXPECT_FALSE(bare->as<GenFrac>()->hasBarLine);
    EXPECT_FALSE(bare->as<GenFrac>()->barSize);
}

}  // namespace
