// Commands that colour, frame, strike or link material, or carry HTML-side information: the
// nodes they build.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "morva-parser/tests/frontend_test_support.hpp"

namespace decoration_commands_test {
namespace {

using namespace morva_parser::parse_node;
using frontend_test::parse_error;
using morva_parser::parser::parse;

// Parses the formula; on a parse error it records a non-fatal failure carrying the message and
// returns an empty list, so the test goes on and its later size checks fail instead.
NodeList nodes_of(std::string_view tex) {
    auto nodes = parse(tex);
    if (!nodes) {
        ADD_FAILURE() << tex << ": " << nodes.error().message;
        return {};
    }
    return std::move(*nodes);
}

// Returns a copy of the node only when the formula parses to exactly one node and that node is of
// the requested kind; a list of two or more nodes is refused even if the first matches.
template <class Kind>
Kind only(std::string_view tex) {
    NodeList nodes = nodes_of(tex);
    if (nodes.size() == 1) {
        if (const Kind* kind = nodes.front().as<Kind>()) return *kind;
    }
    // Some kinds have no empty value to return: the test ends with the exception.
    throw std::runtime_error(std::string(tex) + " is not one node of the kind");
}

// The colour reaches to the end of the enclosing group, so "x y" gives a body of two nodes, while
// the closing brace in "{\color{red}x}y" stops it and leaves y as a plain MathOrd beside the
// group.
TEST(DecorationCommands, ColorTakesTheRestOfTheGroup) {
    const Color color = only<Color>("\\color{red}x y");
    EXPECT_EQ(color.color, "red");
    EXPECT_EQ(color.body.size(), 2u);

    const NodeList grouped = nodes_of("{\\color{red}x}y");
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_TRUE(grouped[1].is<MathOrd>());

    // Only the numerator of an infix fraction is coloured.
    const NodeList fraction = nodes_of("{\\color{red} a \\over b}");
    ASSERT_EQ(fraction.size(), 1u);
    // The fraction sits inside the outer braced group; its numerator is itself an OrdGroup whose
    // only node is the Color, and the denominator starts with a MathOrd, uncoloured.
    const auto* frac = fraction.front().as<OrdGroup>()->body.front().as<GenFrac>();
    ASSERT_NE(frac, nullptr);
    const auto& numerator = frac->numer->as<OrdGroup>()->body;
    ASSERT_EQ(numerator.size(), 1u);
    EXPECT_TRUE(numerator.front().is<Color>());
    EXPECT_TRUE(frac->denom->as<OrdGroup>()->body.front().is<MathOrd>());

    // With nothing after it, \color still builds a node, with an empty body.
    EXPECT_EQ(only<Color>("\\color{blue}").body.size(), 0u);

    // Each \color holds the next, so a long run of them meets the depth limit, not the stack's.
    std::string many;
    // Forty nested colours reach the parser's depth guard, which reports the error instead of
    // recursing further.
    for (int i = 0; i < 40; ++i) many += "\\color{red}x";
    EXPECT_EQ(parse_error(many).message, "Recursion limit exceeded");
}

// Each case pairs a command with the colour string it stores: a model is kept as a "[model]"
// prefix with its surrounding spaces trimmed, and empty or blank brackets add no prefix.
TEST(DecorationCommands, ColourStringsWithModels) {
    const struct {
        const char* tex;
        const char* color;
    } cases[] = {
        {"\\color[rgb]{1,0,0}x", "[rgb]1,0,0"},
        {"\\color[ ]{red}x", "red"},
        {"\\color[]{red}x", "red"},
        {"\\color[ gray ]{0.5}x", "[gray]0.5"},
        {"\\textcolor{blue}{ab}", "blue"},
        {"\\textcolor[RGB]{255,0,0}{a}", "[RGB]255,0,0"},
        // A bare six-digit colour is read as hexadecimal, so it reaches the handler with "#".
        {"\\textcolor[HTML]{FF0000}{a}", "[HTML]#FF0000"},
        {"\\color{ff0000}x", "#ff0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tex);
        EXPECT_EQ(only<Color>(c.tex).color, c.color);
    }
    EXPECT_EQ(only<Color>("\\textcolor{blue}{ab}").body.size(), 2u);
    // A "#" followed by only two hex digits is refused, and the message quotes the string as
    // written.
    EXPECT_EQ(parse_error("\\color{#ff}x").message, "Invalid color: '#ff'");
}

// \fcolorbox reads its border colour first and its background second, and the Enclose keeps the
// command name as its label.
TEST(DecorationCommands, ColoredBoxes) {
    const Enclose fcolorbox = only<Enclose>("\\fcolorbox{red}{yellow}{x}");
    EXPECT_EQ(fcolorbox.label, "\\fcolorbox");
    EXPECT_EQ(fcolorbox.borderColor, "red");
    EXPECT_EQ(fcolorbox.backgroundColor, "yellow");

    const Enclose colorbox = only<Enclose>("\\colorbox{yellow}{x}");
    EXPECT_EQ(colorbox.label, "\\colorbox");
    EXPECT_EQ(colorbox.backgroundColor, "yellow");
    EXPECT_EQ(colorbox.borderColor, std::nullopt);
    // The body is text.
    ASSERT_TRUE(colorbox.body->is<OrdGroup>());
    EXPECT_EQ(colorbox.body->as<OrdGroup>()->body.front().mode, Mode::Text);
}

TEST(DecorationCommands, EnclosuresAreLabelledByTheirCommand) {
    // Each of these commands builds an Enclose labelled with its own name and with neither colour
    // set.
    for (const char* name : {"\\cancel", "\\bcancel", "\\xcancel", "\\sout", "\\phase", "\\slashed",
                             "\\fbox", "\\angl"}) {
        SCOPED_TRACE(name);
        const Enclose enclose = only<Enclose>(std::string(name) + "{x}");
        EXPECT_EQ(enclose.label, name);
        EXPECT_EQ(enclose.backgroundColor, std::nullopt);
        EXPECT_EQ(enclose.borderColor, std::nullopt);
    }
    EXPECT_EQ(only<Enclose>("\\centernot{=}").label, "\\centernot");
    // \fbox and \angl read their body as a text-style box.
    EXPECT_TRUE(only<Enclose>("\\fbox{x}").body->is<Styling>());
    EXPECT_TRUE(only<Enclose>("\\cancel{x}").body->is<OrdGroup>());
}

// \href keeps the address exactly as written and its second argument as a body of one node.
TEST(DecorationCommands, LinksKeepTheirAddressAsWritten) {
    const Href href = only<Href>("\\href{docs/page.html}{x}");
    EXPECT_EQ(href.href, "docs/page.html");
    EXPECT_EQ(href.body.size(), 1u);

    // Nothing of the address is replaced: "~" and "%" stay themselves.
    for (const std::string_view address : {"a~b", "https://ex.org/%41?q=1#top", "é~ü"}) {
        SCOPED_TRACE(address);
        const Href url = only<Href>("\\url{" + std::string(address) + "}");
        EXPECT_EQ(url.href, address);
        ASSERT_EQ(url.body.size(), 1u);
        const auto* text = url.body.front().as<Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->font, "\\texttt");
        std::string joined;
        for (const ParseNode& character : text->body) {
            EXPECT_EQ(character.mode, Mode::Text);
            joined += character.as<TextOrd>()->text;
        }
        EXPECT_EQ(joined, address);
    }
    const Href tilde = only<Href>("\\url{a~b}");
    const auto& characters = tilde.body.front().as<Text>()->body;
    // "a~b" gives three characters, the middle one the literal "~".
    ASSERT_EQ(characters.size(), 3u);
    EXPECT_EQ(characters[1].as<TextOrd>()->text, "~");
    // "é~ü" also gives three characters: each accented letter, though several bytes in UTF-8, is
    // one TextOrd.
    EXPECT_EQ(only<Href>("\\url{é~ü}").body.front().as<Text>()->body.size(), 3u);
}

TEST(DecorationCommands, HtmlExtensions) {
    // \htmlStyle stores its first argument under the single attribute key "style".
    const Html html = only<Html>("\\htmlStyle{color: red; margin: 0}{x}");
    ASSERT_EQ(html.attributes.size(), 1u);
    EXPECT_EQ(html.attributes.at("style"), "color: red; margin: 0");
    EXPECT_EQ(html.body.size(), 1u);

    // \html@mathml keeps its two arguments apart, one body for HTML and one for MathML, each of
    // one node here.
    const HtmlMathMl both = only<HtmlMathMl>("\\html@mathml{a}{b}");
    EXPECT_EQ(both.html.size(), 1u);
    EXPECT_EQ(both.mathml.size(), 1u);
}

}  // namespace
}  // namespace decoration_commands_test
