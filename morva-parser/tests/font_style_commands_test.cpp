// Fonts, text, styles, sizes, math inside text, \mathchoice, \relax and \@char.

#include <gtest/gtest.h>

#include "morva-parser/tests/frontend_test_support.hpp"

namespace font_style_commands_test {
namespace {

using namespace morva_parser::parse_node;
using frontend_test::parse_error;
using morva_parser::parser::parse;

// Parses tex and returns its node list. On a parse error it records a test failure and returns an
// empty list, so the caller can go on.
NodeList nodes_of(std::string_view tex) {
    auto nodes = parse(tex);
    EXPECT_TRUE(nodes) << tex << ": " << (nodes ? "" : nodes.error().message);
    return nodes ? std::move(*nodes) : NodeList{};
}

// Expects exactly one top-level node. Any other count records a failure and returns a
// default-constructed ParseNode, so the caller's later checks report the problem.
ParseNode only_node(std::string_view tex) {
    NodeList nodes = nodes_of(tex);
    if (nodes.size() != 1) {
        ADD_FAILURE() << tex << " gave " << nodes.size() << " nodes";
        return ParseNode();
    }
    return std::move(nodes.front());
}

// The text of a symbol node, "" for other kinds.
std::string symbol_of(const ParseNode& node) {
    if (const auto* n = node.as<MathOrd>()) return n->text.str();
    if (const auto* n = node.as<TextOrd>()) return n->text.str();
    if (const auto* n = node.as<Atom>()) return n->text.str();
    return "";
}

TEST(FontCommands, NameAliasAndBody) {
    struct Case {
        const char* tex;
        const char* font;
        const char* body_kind;  // the body's type: a lone symbol is unwrapped, a group kept
    };
    // The aliases \Bbb, \bold and \frak map to mathbb, mathbf and mathfrak. A one-symbol argument
    // such as {a} gives a mathord body, while {ab} and even the empty {} stay ordgroups.
    const Case cases[] = {
        {"\\Bbb R", "mathbb", "mathord"},         {"\\bold x", "mathbf", "mathord"},
        {"\\frak g", "mathfrak", "mathord"},      {"\\mathbf{a}", "mathbf", "mathord"},
        {"\\mathbf{ab}", "mathbf", "ordgroup"},   {"\\mathrm{}", "mathrm", "ordgroup"},
        {"\\mathsfit{x}", "mathsfit", "mathord"}, {"\\mathscr{L}", "mathscr", "mathord"},
    };
    for (const Case& c : cases) {
        const ParseNode node = only_node(c.tex);
        const auto* font = node.as<Font>();
        ASSERT_NE(font, nullptr) << c.tex;
        EXPECT_EQ(font->font, c.font) << c.tex;
        EXPECT_EQ(font->body->type_name(), c.body_kind) << c.tex;
    }
}

TEST(FontCommands, BoldSymbolIsAlwaysOrdinary) {
    // \bm wraps its Font in an MClass of class mord, even for a binary symbol like +, and marks it
    // as not a character box.
    const ParseNode node = only_node("\\bm{+}");
    const auto* mclass = node.as<MClass>();
    ASSERT_NE(mclass, nullptr);
    EXPECT_EQ(mclass->mclass, "mord");
    EXPECT_FALSE(mclass->isCharacterBox);
    ASSERT_EQ(mclass->body.size(), 1u);
    const auto* font = mclass->body[0].as<Font>();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->font, "boldsymbol");
    // The argument is kept as it came, group and all.
    EXPECT_TRUE(font->body->is<OrdGroup>());
}

TEST(FontCommands, OldSwitchesCoverTheRestOfTheGroupUpToAnInfix) {
    // The old switch \it takes both x and y into one Font whose body is a two-node group, so the
    // outer group holds a single node.
    const ParseNode group = only_node("{\\it x y}");
    const auto& body = group.as<OrdGroup>()->body;
    ASSERT_EQ(body.size(), 1u);
    const auto* font = body[0].as<Font>();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->font, "mathit");
    EXPECT_EQ(font->body->as<OrdGroup>()->body.size(), 2u);

    // With \over in the group, \bf covers only the numerator, and the denominator's b stays a
    // plain mathord.
    const ParseNode frac = only_node("{\\bf a \\over b}").as<OrdGroup>()->body.at(0);
    const auto* genfrac = frac.as<GenFrac>();
    ASSERT_NE(genfrac, nullptr) << frac.to_json();
    const auto& numer = genfrac->numer->as<OrdGroup>()->body;
    ASSERT_EQ(numer.size(), 1u);
    EXPECT_EQ(numer[0].as<Font>()->font, "mathbf");
    EXPECT_EQ(genfrac->denom->as<OrdGroup>()->body.at(0).type_name(), "mathord");

    // The names map to math fonts; \cal ends the group's text where the group ends.
    const NodeList cal = nodes_of("{\\cal A} B");
    ASSERT_EQ(cal.size(), 2u);
    EXPECT_EQ(cal[0].as<OrdGroup>()->body.at(0).as<Font>()->font, "mathcal");
}

TEST(TextCommands, KeepTheirCommandAsFont) {
    // Each text command stores its own name, backslash included, as the font. Its body characters
    // are parsed in text mode.
    for (const char* name : {"\\text", "\\textbf", "\\textit", "\\textsc", "\\emph"}) {
        const std::string tex = std::string(name) + "{ab}";
        const ParseNode node = only_node(tex);
        const auto* text = node.as<Text>();
        ASSERT_NE(text, nullptr) << tex;
        EXPECT_EQ(text->font, name);
        ASSERT_EQ(text->body.size(), 2u) << tex;
        EXPECT_EQ(text->body[0].mode, Mode::Text) << tex;
    }
    // \hbox keeps the space, so "a b" gives three body nodes.
    const ParseNode hbox = only_node("\\hbox{a b}");
    ASSERT_TRUE(hbox.is<HBox>()) << hbox.to_json();
    EXPECT_EQ(hbox.as<HBox>()->body.size(), 3u);
}

TEST(StyleCommands, StylesStopAtAnInfixAndSizesDoNot) {
    struct Case {
        const char* tex;
        StyleStr style;
    };
    // Each style command yields a Styling node carrying its StyleStr.
    const Case cases[] = {
        {"\\displaystyle x", StyleStr::Display},
        {"\\textstyle x", StyleStr::Text},
        {"\\scriptstyle x", StyleStr::Script},
        {"\\scriptscriptstyle x", StyleStr::Scriptscript},
    };
    for (const Case& c : cases) {
        const ParseNode node = only_node(c.tex);
        ASSERT_TRUE(node.is<Styling>()) << c.tex;
        EXPECT_EQ(node.as<Styling>()->style, c.style) << c.tex;
    }
    // {\displaystyle a \over b}: the style covers the numerator only.
    const ParseNode frac = only_node("{\\displaystyle a \\over b}").as<OrdGroup>()->body.at(0);
    EXPECT_TRUE(frac.as<GenFrac>()->numer->as<OrdGroup>()->body.at(0).is<Styling>());

    // {\large a \over b}: the size takes the whole fraction.
    const ParseNode sized = only_node("{\\large a \\over b}").as<OrdGroup>()->body.at(0);
    const auto* sizing = sized.as<Sizing>();
    ASSERT_NE(sizing, nullptr) << sized.to_json();
    // \large comes seventh in the size list checked below, so its size is 7.
    EXPECT_EQ(sizing->size, 7u);
    EXPECT_TRUE(sizing->body.at(0).is<GenFrac>());
}

TEST(StyleCommands, SizeNumbers) {
    const char* const names[] = {"\\tiny",  "\\sixptsize",  "\\scriptsize", "\\footnotesize",
                                 "\\small", "\\normalsize", "\\large",      "\\Large",
                                 "\\LARGE", "\\huge",       "\\Huge"};
    // Sizes are numbered from 1 in this order, so \tiny is 1 and \Huge is 11.
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string tex = std::string(names[i]) + " x";
        const ParseNode node = only_node(tex);
        ASSERT_TRUE(node.is<Sizing>()) << tex;
        EXPECT_EQ(node.as<Sizing>()->size, i + 1) << tex;
    }
}

TEST(MathInText, DollarAndParenSwitchBackToMath) {
    // The body is a, space, the math, space and b, five nodes in all. The math at index 2 is
    // wrapped in a text-style Styling whose own mode is text while its content is math.
    const ParseNode text = only_node("\\text{a $x^2$ b}");
    const auto& body = text.as<Text>()->body;
    ASSERT_EQ(body.size(), 5u) << text.to_json();
    const auto* styling = body[2].as<Styling>();
    ASSERT_NE(styling, nullptr) << text.to_json();
    EXPECT_EQ(styling->style, StyleStr::Text);
    EXPECT_EQ(body[2].mode, Mode::Text);
    ASSERT_EQ(styling->body.size(), 1u);
    EXPECT_EQ(styling->body[0].mode, Mode::Math);
    EXPECT_TRUE(styling->body[0].is<SupSub>());
    // After the closer the text goes on in text mode.
    EXPECT_EQ(body[4].mode, Mode::Text);

    const ParseNode paren = only_node("\\text{\\(x\\)}");
    EXPECT_TRUE(paren.as<Text>()->body.at(0).is<Styling>());
}

TEST(MathInText, Errors) {
    struct Case {
        const char* tex;
        const char* message;
    };
    // An unclosed math opener inside text reports, at EOF, the closer it expected. A stray closer
    // is reported as a mismatch, and \( is refused in math mode.
    const Case cases[] = {
        {"\\text{\\(x}", "Expected '\\)', got 'EOF'"},
        {"\\text{$x}", "Expected '$', got 'EOF'"},
        {"\\text{a \\) b}", "Mismatched \\)"},
        {"\\text{a \\] b}", "Mismatched \\]"},
        {"\\(x\\)", "Can't use function '\\(' in math mode"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error(c.tex).message, c.message) << c.tex;
    }
}

TEST(MathChoiceAndRelax, Bodies) {
    // Each of the four bodies is a node list, so the last one, "de", holds two nodes.
    const ParseNode node = only_node("\\mathchoice{a}{b}{c}{de}");
    const auto* choice = node.as<MathChoice>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(symbol_of(choice->display.at(0)), "a");
    EXPECT_EQ(symbol_of(choice->text.at(0)), "b");
    EXPECT_EQ(symbol_of(choice->script.at(0)), "c");
    EXPECT_EQ(choice->scriptscript.size(), 2u);

    // \relax leaves nothing in the list it stands in.
    EXPECT_EQ(nodes_of("a\\relax b").size(), 2u);
    EXPECT_TRUE(nodes_of("\\relax").empty());
}

TEST(CharCommand, CodesBecomeCharacters) {
    struct Case {
        const char* tex;
        const char* text;
    };
    // The code can be decimal, hexadecimal after ", octal after ' (101 octal is 65, "A"), or a
    // signed decimal inside \@char's braces.
    const Case cases[] = {
        {"\\char65", "A"},
        {"\\char\"10FFFF", "\U0010FFFF"},
        {"\\char'101", "A"},
        {"\\@char{+66}", "B"},
    };
    for (const Case& c : cases) {
        const ParseNode node = only_node(c.tex);
        const auto* textord = node.as<TextOrd>();
        ASSERT_NE(textord, nullptr) << c.tex;
        EXPECT_EQ(textord->text, c.text) << c.tex;
    }
}

TEST(CharCommand, Errors) {
    struct Case {
        const char* tex;
        const char* message;
    };
    // D800 is a surrogate and 110000 lies past the Unicode range, so both are refused as code
    // points. 4294967296 does not fit in 32 bits and is reported as non-numeric, while 4294967295
    // reads as a number but is no valid code point. Empty text and a lone sign are non-numeric.
    const Case cases[] = {
        {"\\char\"D800", "\\@char with invalid code point 55296"},
        {"\\char\"110000", "\\@char with invalid code point 1114112"},
        {"\\@char{4294967296}", "\\@char has non-numeric argument 4294967296"},
        {"\\@char{4294967295}", "\\@char with invalid code point 4294967295"},
        {"\\@char{x}", "\\@char has non-numeric argument x"},
        {"\\@char{}", "\\@char has non-numeric argument "},
        {"\\@char{+}", "\\@char has non-numeric argument +"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error(c.tex).message, c.message) << c.tex;
    }
}

}  // namespace
}  // namespace font_style_commands_test
