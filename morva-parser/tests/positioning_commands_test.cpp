// Commands that add space or move, hide, overlap or thicken material: the nodes they build.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "morva-parser/src/number_text.hpp"
#include "morva-parser/tests/frontend_test_support.hpp"

namespace positioning_commands_test {
namespace {

using namespace morva_parser::parse_node;
using frontend_test::parse_error;
using morva_parser::parser::parse;

// The one top-level node of a formula.
ParseNode only_node(std::string_view tex) {
    // When the parse fails or yields more than one node, the test is marked failed but keeps
    // running, and a default-constructed ParseNode is returned so the caller can still finish.
    auto nodes = parse(tex);
    if (!nodes) {
        ADD_FAILURE() << tex << ": " << nodes.error().message;
        return {};
    }
    if (nodes->size() != 1) {
        ADD_FAILURE() << tex << " gave " << nodes->size() << " nodes";
        return {};
    }
    return std::move(nodes->front());
}

// Copies the single node out as a Kind value. Any other kind reaches the throw, whose message
// names the type actually found, so a wrong node ends the test instead of comparing the fields of
// an empty value.
template <class Kind>
Kind only(std::string_view tex) {
    ParseNode node = only_node(tex);
    if (const Kind* kind = node.as<Kind>()) return *kind;
    // Some kinds have no empty value to return: the test ends with the exception.
    throw std::runtime_error(std::string(tex) + " gave a " + std::string(node.type_name()) +
                             " node");
}

// The handler keeps the command's own spelling in text, so each name must come back unchanged.
TEST(PositioningCommands, NamedSpacesKeepTheCommandName) {
    // \quad and kin are built-in macros (a skip of their width); these reach the handler.
    for (const char* name : {"\\hfill", "\\nobreakspace"}) {
        EXPECT_EQ(only<Spacing>(name).text, name);
    }
    // "~" stands for \nobreakspace.
    EXPECT_EQ(only<Spacing>("~").text, "\\nobreakspace");
}

TEST(PositioningCommands, KernsCopyTheLengthWhateverItsUnit) {
    // Each source is paired with the Measurement its Kern must hold. The cases cover a pt kern, mu
    // kerns, skips in em and a negative fractional ex. They also cover a braced \hspace, \enspace
    // with its fixed half em, and an empty \hspace argument, which is expected as 0 pt.
    const struct {
        const char* tex;
        Measurement dimension;
    } cases[] = {
        {"\\kern3pt", {3, "pt"}},   {"\\mkern18mu", {18, "mu"}},     {"\\kern1mu", {1, "mu"}},
        {"\\mskip2em", {2, "em"}},  {"\\hskip-1.5ex", {-1.5, "ex"}}, {"\\hspace{2em}", {2, "em"}},
        {"\\enspace", {0.5, "em"}}, {"\\hspace{}", {0, "pt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tex);
        auto nodes = parse(c.tex);
        // These asserts stop the whole test at the first bad case, and SCOPED_TRACE shows which
        // source it was.
        ASSERT_TRUE(nodes) << nodes.error().message;
        ASSERT_FALSE(nodes->empty());
        const auto* kern = nodes->front().as<Kern>();
        ASSERT_NE(kern, nullptr) << nodes->front().type_name();
        EXPECT_EQ(kern->dimension, c.dimension);
    }
}

// A magnitude of up to 15 digits is read without the general decimal reader: both must give
// the same double, sign of zero included.
TEST(PositioningCommands, KernMagnitudesReadAsTheDecimalReaderReadsThem) {
    // The list mixes signed zero, a point with no digits after it or none before it, and decimals
    // with no exact binary value such as 0.1 and 2.675. It also has magnitudes of exactly fifteen
    // digits, longer ones past that count, and an explicit plus sign.
    const char* const magnitudes[] = {
        "0",
        "-0",
        "1.",
        ".5",
        "-.5",
        "0.1",
        "0.3",
        "2.675",
        "123456789012345",
        "1234567890.12345",
        "0.000000000000001",
        "9.99999999999999",
        "1234567890123456",
        "0.1234567890123456789",
        "+7.25",
    };
    for (const char* magnitude : magnitudes) {
        SCOPED_TRACE(magnitude);
        const std::string tex = std::string("\\kern") + magnitude + "pt";
        const Kern kern = only<Kern>(tex);
        // The general decimal reader gives the reference double, and the kern must hold the
        // identical value.
        const std::optional<double> expected = morva_parser::number_text::parse_decimal(magnitude);
        ASSERT_TRUE(expected);
        // EXPECT_EQ on doubles treats 0 and -0 as equal, so the sign bit is compared separately;
        // only that check tells "-0" from "0".
        EXPECT_EQ(kern.dimension.number, *expected);
        EXPECT_EQ(std::signbit(kern.dimension.number), std::signbit(*expected));
    }
}

TEST(PositioningCommands, PhantomsTakeTheirArgument) {
    // The braced argument is kept as a list of its two symbols, the second an ordinary; an
    // unbraced x gives a one-node list.
    const Phantom phantom = only<Phantom>("\\phantom{xy}");
    ASSERT_EQ(phantom.body.size(), 2u);
    EXPECT_TRUE(phantom.body[1].is<MathOrd>());
    EXPECT_EQ(only<Phantom>("\\phantom x").body.size(), 1u);
    // \vphantom keeps the argument whole, group and all.
    EXPECT_TRUE(only<VPhantom>("\\vphantom{xy}").body->is<OrdGroup>());
}

TEST(PositioningCommands, SmashLetters) {
    // With no bracket, both height and depth are smashed. t alone keeps only height, b alone only
    // depth, and the order of t and b does not matter. An empty bracket, or any letter other than
    // t and b, even next to t, leaves both flags false.
    const struct {
        const char* tex;
        bool height;
        bool depth;
    } cases[] = {
        {"\\smash{x}", true, true},      {"\\smash[t]{x}", true, false},
        {"\\smash[b]{x}", false, true},  {"\\smash[tb]{x}", true, true},
        {"\\smash[bt]{x}", true, true},  {"\\smash[]{x}", false, false},
        {"\\smash[q]{x}", false, false}, {"\\smash[tq]{x}", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tex);
        const Smash smash = only<Smash>(c.tex);
        EXPECT_EQ(smash.smashHeight, c.height);
        EXPECT_EQ(smash.smashDepth, c.depth);
        EXPECT_TRUE(smash.body->is<OrdGroup>());
    }
}

TEST(PositioningCommands, LapAlignments) {
    // Each alignment is the command name without its "math" prefix.
    EXPECT_EQ(only<Lap>("\\mathllap{x}").alignment, "llap");
    EXPECT_EQ(only<Lap>("\\mathrlap{x}").alignment, "rlap");
    EXPECT_EQ(only<Lap>("\\mathclap{x}").alignment, "clap");
}

TEST(PositioningCommands, RaiseboxTakesALengthAndATextBody) {
    const RaiseBox box = only<RaiseBox>("\\raisebox{0.5em}{x}");
    // dy keeps the length exactly as written: 0.5 and em.
    EXPECT_EQ(box.dy, (Measurement{0.5, "em"}));
    // The body is read as a box of text: a text-style group in text mode.
    const auto* styling = box.body->as<Styling>();
    ASSERT_NE(styling, nullptr) << box.body->type_name();
    EXPECT_EQ(styling->style, StyleStr::Text);
    ASSERT_EQ(styling->body.size(), 1u);
    EXPECT_EQ(styling->body.front().mode, Mode::Text);
}

TEST(PositioningCommands, RuleShiftIsOptional) {
    const Rule plain = only<Rule>("\\rule{1em}{2pt}");
    // With no bracket, the shift is nullopt rather than a zero length; a bracketed -1pt keeps its
    // sign.
    EXPECT_EQ(plain.shift, std::nullopt);
    EXPECT_EQ(plain.width, (Measurement{1, "em"}));
    EXPECT_EQ(plain.height, (Measurement{2, "pt"}));
    EXPECT_EQ(only<Rule>("\\rule[-1pt]{1em}{2pt}").shift, (Measurement{-1, "pt"}));
}

TEST(PositioningCommands, UnreadableSizesAreTheParsersErrors) {
    // A non-length argument is reported as an invalid size, while a number followed by an unknown
    // unit is reported as an invalid unit.
    EXPECT_EQ(parse_error("\\rule{1em}{x}").message, "Invalid size: 'x'");
    EXPECT_EQ(parse_error("\\raisebox{up}{x}").message, "Invalid size: 'up'");
    EXPECT_EQ(parse_error("\\kern{1zz}").message, "Invalid unit: 'zz'");
}

TEST(PositioningCommands, VcenterAndPmb) {
    EXPECT_TRUE(only<VCenter>("\\vcenter{x}").body->is<OrdGroup>());
    // The expected class follows the body: mbin for a lone +, mrel for =x (two nodes) and for an
    // unbraced <, and mord for x and for an empty group.
    const struct {
        const char* tex;
        const char* mclass;
        std::size_t body;
    } cases[] = {
        {"\\pmb{+}", "mbin", 1}, {"\\pmb{=x}", "mrel", 2}, {"\\pmb{x}", "mord", 1},
        {"\\pmb{}", "mord", 0},  {"\\pmb<", "mrel", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tex);
        const Pmb pmb = only<Pmb>(c.tex);
        EXPECT_EQ(pmb.mclass, c.mclass);
        EXPECT_EQ(pmb.body.size(), c.body);
    }
}

}  // namespace
}  // namespace positioning_commands_test
