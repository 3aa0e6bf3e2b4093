/*
 * Tests the macro-definition commands \def, \gdef, \edef, \xdef, \let, \futurelet, the \global and
 * \long prefixes and the \newcommand family by parsing short formulas and comparing a compact text
 * outline of the result. The two append_outline overloads call each other: the list form places
 * separating spaces and the node form writes leaf texts, braces for groups and frac(...) for
 * fractions. outline runs the parser and turns a failure into "error: " plus its message, so one
 * string comparison covers results and errors alike. expect_outlines applies this to a table of
 * cases, tracing each formula.
 */
#include "morva-parser/src/functions/def.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "morva-parser/src/parser.hpp"

namespace {

using namespace morva_parser::parse_node;

// The forward declaration lets the list overload below call the node overload, which in turn calls
// the list overload for group bodies.
void append_outline(const ParseNode& node, std::string& out);

void append_outline(const NodeList& nodes, std::string& out) {
    for (const ParseNode& node : nodes) {
        // A space goes between items but never at the start or just after "{" or "(", so a group
        // prints as "{a b}" and a fraction as "frac({1} {2})".
        if (!out.empty() && out.back() != '{' && out.back() != '(') out += ' ';
        append_outline(node, out);
    }
}

// Leaves as their texts, groups in braces, fractions as frac(numerator denominator).
void append_outline(const ParseNode& node, std::string& out) {
    if (const auto* n = node.as<MathOrd>()) {
        out += n->text;
    } else if (const auto* n = node.as<TextOrd>()) {
        out += n->text;
    } else if (const auto* n = node.as<Atom>()) {
        out += n->text;
    } else if (const auto* n = node.as<OrdGroup>()) {
        out += '{';
        append_outline(n->body, out);
        out += '}';
    } else if (const auto* n = node.as<GenFrac>()) {
        out += "frac(";
        append_outline(*n->numer, out);
        out += ' ';
        append_outline(*n->denom, out);
        out += ')';
    } else {
        // Any other node kind appears as its type name, which still lets a case show where such a
        // node landed.
        out += node.type_name();
    }
}

// The parse of `tex` in outline, or its error message.
std::string outline(std::string_view tex) {
    const auto nodes = morva_parser::parser::parse(tex);
    if (!nodes) return "error: " + nodes.error().message;
    std::string out;
    append_outline(*nodes, out);
    return out;
}

void expect_outlines(const std::vector<std::pair<const char*, const char*>>& cases) {
    for (const auto& [tex, expected] : cases) {
        SCOPED_TRACE(tex);
        EXPECT_EQ(outline(tex), expected);
    }
}

TEST(DefFamily, DefinesWithParametersLocallyAndGlobally) {
    // "{} x" shows an empty group: a \def inside braces is undone at the closing brace, while
    // \gdef survives it. With a "." after #1, "ab.c" gives #1 = "ab" and #2 = "c", so the body
    // #2#1 outlines as "c a b".
    expect_outlines({
        {"\\def\\foo#1#2{#2#1}\\foo ab", "b a"},
        {"\\def\\foo{x}{\\def\\foo{y}}\\foo", "{} x"},
        {"\\def\\foo{x}{\\gdef\\foo{y}}\\foo", "{} y"},
        {"\\def a{b}a", "b"},
        // Tokens between the parameters delimit them.
        {"\\def\\f#1.#2{#2#1}\\f x.y", "y x"},
        {"\\def\\f#1.#2{#2#1}\\f ab.c", "c a b"},
        {"\\def\\p(#1,#2){#2#1}\\p({a,b},c)", "c a , b"},
        {"\\def\\p(#1,#2){#2#1}\\p({a}{b},c)", "c {a} {b}"},
        {"\\gdef\\foo|{x}\\foo|", "x"},
        {"\\edef\\foo{ab}\\foo", "a b"},
        {"\\def\\x{1}\\edef\\y{\\x}\\def\\x{2}\\y", "1"},
        {"\\def\\x{1}\\def\\y{\\x}\\def\\x{2}\\y", "2"},
        {"{\\xdef\\y{\\rarr}}\\def\\rarr{x}\\y", "{} \\rightarrow"},
        {"{\\def\\rarr{x}\\rarr}\\rarr", "{x} \\rightarrow"},
    });
    // Nothing of one formula's definitions reaches the next.
    EXPECT_EQ(outline("\\gdef\\rarr{x}\\rarr"), "x");
    // The \gdef of the previous formula is gone, so \rarr is back to its built-in \rightarrow.
    EXPECT_EQ(outline("\\rarr"), "\\rightarrow");
}

TEST(DefFamily, LetAndFutureletBindMeanings) {
    // \let copies the meaning current at that moment, so redefining \b afterwards leaves \a as x.
    // In the \futurelet case \next is bound to \bar, then \foo expands to f, giving "f b b".
    expect_outlines({
        {"\\def\\b{x}\\let\\a=\\b\\a", "x"},
        {"\\def\\b{x}\\let\\a= \\b\\a", "x"},
        {"\\def\\b{x}\\let\\a\\b\\a", "x"},
        {"\\def\\b{x}\\let\\a\\b\\def\\b{y}\\a\\b", "x y"},
        {"\\let\\myfrac=\\frac \\myfrac12", "frac({1} {2})"},
        {"\\let\\myfrac=\\frac\\def\\frac{x}\\myfrac12\\frac", "frac({1} {2}) x"},
        {"\\let\\lb={\\lb x}", "{x}"},
        {"\\def\\bar{b}\\def\\foo{f}\\futurelet\\next\\foo\\bar\\next", "f b b"},
        {"{\\global\\futurelet\\n ab}\\n", "{a b} b"},
        {"{\\global\\let\\a=x}\\a", "{} x"},
    });
}

TEST(DefFamily, PrefixesMakeDefinitionsGlobal) {
    // \global and \long may come in either order; \long alone keeps the definition local, so \foo
    // is undefined after the group, and a prefix followed by anything but a definition is an
    // error.
    expect_outlines({
        {"{\\global\\long\\def\\foo{x}}\\foo", "{} x"},
        {"{\\long\\global\\def\\foo{x}}\\foo", "{} x"},
        {"{\\global\\edef\\foo{\\rarr}}\\foo", "{} \\rightarrow"},
        {"{\\long\\def\\foo{x}}\\foo", "error: Undefined control sequence: \\foo"},
        {"\\global\\relax", "error: Invalid token after macro prefix"},
        {"\\long x", "error: Invalid token after macro prefix"},
        {"\\global", "error: Invalid token after macro prefix"},
    });
}

TEST(DefFamily, MalformedDefinitionsAreRefused) {
    // Parameters must be numbered 1, 2, ... in order, and a definition must end with a body.
    expect_outlines({
        {"\\def\\foo#2{}", "error: Argument number \"2\" out of order"},
        {"\\def\\foo#1#1{}", "error: Argument number \"1\" out of order"},
        {"\\def\\foo#a{}", "error: Invalid argument number \"a\""},
        {"\\def\\foo#1", "error: Expected a macro definition"},
        {"\\def\\foo#", "error: Expected a macro definition"},
        {"\\def\\foo{x", "error: Unexpected end of input in a macro argument"},
        {"\\def{x}", "error: Expected a control sequence"},
        {"\\def^{x}", "error: Expected a control sequence"},
        {"\\def", "error: Expected a control sequence"},
        {"\\let\\a", "error: Expected a macro definition"},
        {"\\let", "error: Expected a control sequence"},
        {"\\futurelet\\n x", "error: Expected a macro definition"},
    });
}

// Definitions that a use cannot satisfy, or that name what means nothing yet, fail.
TEST(DefFamily, DefinitionsThatCannotWorkFail) {
    // Each case leaves out a delimiter that the definition's parameter text requires, as "\f xy"
    // without the "." expected after #1.
    const std::string mismatch = "error: Use of the macro doesn't match its definition";
    expect_outlines({
        {"\\gdef\\foo|{}\\foo", mismatch.c_str()},
        {"\\gdef\\foo#1|{#1}\\foo1", mismatch.c_str()},
        {"\\def\\f#1.#2{#2#1}\\f xy", mismatch.c_str()},
        {"{\\def\\f#1.{#1}\\f x}.", mismatch.c_str()},
        {"\\def\\f(#1){#1}\\f x", mismatch.c_str()},
        {"\\xdef\\bar{\\foo}", "error: Undefined control sequence: \\foo"},
        {"\\newcommand\\foo[x]{}", "error: Invalid number of arguments: x"},
    });
}

TEST(DefFamily, NewcommandFamilyMessages) {
    // \newcommand refuses a name that already has a meaning and \renewcommand one that has none,
    // while \providecommand here replaces \rarr's meaning; an argument count of "12" is refused
    // with "Expected ]".
    expect_outlines({
        {"\\newcommand{\\x}[2]{#2#1}\\x ab", "b a"},
        {"\\newcommand\\x{y}\\x", "y"},
        {"\\providecommand{\\rarr}{x}\\rarr", "x"},
        {"\\renewcommand{\\rarr}{x}\\rarr", "x"},
        {"\\newcommand{\\frac}{x}",
         "error: \\newcommand{\\frac} attempting to redefine \\frac; use \\renewcommand"},
        {"\\renewcommand{\\foo}{x}",
         "error: \\renewcommand{\\foo} when command \\foo does not yet exist; use \\newcommand"},
        {"\\newcommand{\\x}[12]{x}", "error: Expected ] in \\newcommand"},
    });
}

// Definitions that reproduce themselves end in the expansion count or the budget, never in a
// hang or unbounded memory.
TEST(DefFamily, SelfReferenceEndsInALimit) {
    // The exact message text is matched, so any change to it must also be made here.
    const std::string too_many =
        "error: Too many expansions: infinite loop or need to increase maxExpand setting";
    EXPECT_EQ(outline("\\newcommand{\\x}{\\x}\\x"), too_many);
    EXPECT_EQ(outline("\\def\\a{\\a}\\a"), too_many);
    EXPECT_EQ(outline("\\def\\a{x\\a}\\a"), too_many);
    // \edef expands its body when it is read, before \a means anything.
    EXPECT_EQ(outline("\\edef\\a{\\a}\\a"), "error: Undefined control sequence: \\a");
    // \a is bound while \b is still undefined, so when \b's body reaches \a the error names \b.
    EXPECT_EQ(outline("\\let\\a\\b\\def\\b{\\a}\\b"), "error: Undefined control sequence: \\b");
    // The argument doubles on each expansion, so either the expansion count or the memory budget
    // may be hit first, and either message is accepted.
    const std::string doubling = outline("\\def\\a#1{\\a{#1#1}}\\a x");
    EXPECT_TRUE(doubling == too_many ||
                doubling.starts_with("error: Macro expansion resource limit exceeded"))
        << doubling;
    // Although \a\a also grows, it hits the expansion count before any memory limit.
    const std::string growing = outline("\\def\\a{\\a\\a}\\a");
    EXPECT_EQ(growing, too_many);
}

}  // namespace
