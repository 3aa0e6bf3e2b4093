#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "morva-parser/src/macro_expander.hpp"
#include "morva-parser/src/macro_expander/builtins.hpp"

namespace {

using namespace morva_parser::macro_expander;
using morva_parser::error::SourceLocation;

// An expander over a formula with the built-in macros behind its namespace. Token texts are
// joined by spaces, since "|" is a token of its own here.
struct BuiltinExpander {
    explicit BuiltinExpander(std::string_view text, Mode mode = Mode::Math)
        : source(text),
          expander(source, ExpansionBudget(), morva_parser::stack_safety::make_depth_state(),
                   &builtins()) {
        expander.mode = mode;
    }

    // Fully expanded token texts up to the first end of input, or the error.
    std::string expand_all() {
        std::string out;
        for (int guard = 0; guard < 100'000; ++guard) {
            auto token = expander.expand_next_token();
            if (!token) return "error: " + token.error().message;
            if (token->is_eof()) return out;
            if (!out.empty()) out += ' ';
            out += token->text;
        }
        return "runaway";
    }

    // The first token expanded once: what is then pending, up to the end of the input.
    std::string expand_first_once() {
        auto expanded = expander.expand_once();
        if (!expanded) return "error: " + expanded.error().message;
        std::string out;
        for (Token token = expander.pop_token(); !token.is_eof(); token = expander.pop_token()) {
            if (!out.empty()) out += ' ';
            out += token.text;
        }
        return out;
    }

    std::string source;
    MacroExpander expander;
};

std::string expand_all(std::string_view tex, Mode mode = Mode::Math) {
    return BuiltinExpander(tex, mode).expand_all();
}

// ---- The table ----

TEST(BuiltinMacros, TableRowsAndNativesMakeOneMap) {
    ASSERT_EQ(BUILTIN_TEXT_MACROS.size(), 262u);
    EXPECT_EQ(BUILTIN_TEXT_MACROS.front().name, "\\bgroup");
    EXPECT_EQ(BUILTIN_TEXT_MACROS[64].name, "\\cdots");
    EXPECT_EQ(BUILTIN_TEXT_MACROS[64].text, "\\@cdots");
    EXPECT_EQ(BUILTIN_TEXT_MACROS[240].name, "\\blue");
    EXPECT_EQ(BUILTIN_TEXT_MACROS.back().name, "\\Set");
    EXPECT_EQ(FUNCTION_MACROS.size(), 23u);

    // 260 distinct row names (\clap and \notni come twice), 22 natives of new names, and the
    // chemistry notation's \ce and \pu.
    EXPECT_EQ(BUILTINS.map().size(), 284u);
    const SharedMacro cdots = BUILTINS.find("\\cdots");
    ASSERT_TRUE(cdots);
    EXPECT_TRUE(std::holds_alternative<FunctionBody>(cdots->body)) << "the native replaces row 65";
    const SharedMacro tripledash = BUILTINS.find("\\tripledash");
    ASSERT_TRUE(tripledash);
    EXPECT_TRUE(std::holds_alternative<TextBody>(tripledash->body));
    EXPECT_TRUE(BUILTINS.find("\\ce"));
    EXPECT_TRUE(BUILTINS.find("\\pu"));
}

// One row of each family, expanded once.
TEST(BuiltinMacros, EachFamilyExpandsToItsTokens) {
    const std::pair<const char*, const char*> cases[] = {
        // negated relations
        {"\\ne", "\\neq"},
        {"\xE2\x89\xA0", "\\neq"},  // ≠
        {"\\neq",
         "\\html@mathml { \\mathrel { \\not = } } { \\mathrel { \\char ` \xE2\x89\xA0 } }"},
        {"\\nleqq", "\\@nleqq"},
        // colons
        {"\\coloneqq",
         "\\html@mathml { \\mathrel { \\vcentcolon \\mathrel { \\mkern - 1 . 2 m u } = } } "
         "{ \\mathop { \\char \" 2 2 5 4 } }"},
        {"\\ratio", "\\vcentcolon"},
        // operator names
        {"\\limsup", "\\DOTSB \\operatorname * { l i m \\, s u p }"},
        {"\\varinjlim", "\\DOTSB \\operatorname * { \\underrightarrow { \\mathrm { l i m } } }"},
        {"\\operatorname", "\\@ifstar \\operatornamewithlimits \\operatorname@"},
        // Greek capitals
        {"\\varGamma", "\\mathit { \\Gamma }"},
        {"\\Rho", "\\mathrm { P }"},
        // entity aliases
        {"\\rarr", "\\rightarrow"},
        {"\\cnums", "\\mathbb { C }"},
        // colours: "##" is one "#" in a body with a parameter
        {"\\blue x", "\\textcolor { # 6 4 9 5 e d } { x }"},
        {"\\gray{ab}", "\\textcolor { g r a y } { a b }"},
        // bra-ket
        {"\\bra x", "\\mathinner { \\langle { x } | }"},
        {"\\Ket{\\psi}", "\\left | \\psi \\right \\rangle"},
        // Unicode characters that are macros
        {"\xE2\x88\xB7", "\\dblcolon"},                  // ∷
        {"\xE2\x84\xB0", "\\mathscr { E }"},             // ℰ
        {"\xE2\x89\x98", "\\mathrel { \xEE\x89\x98 }"},  // ≘, drawn by a private-use glyph
        // spacing
        {"\\quad", "\\hskip 1 e m \\relax"},
        {"\\enspace x", "\\kern . 5 e m   x"},
        {"~", "\\nobreakspace"},
    };
    for (const auto& [tex, once] : cases) {
        SCOPED_TRACE(tex);
        EXPECT_EQ(BuiltinExpander(tex).expand_first_once(), once);
    }
}

TEST(BuiltinMacros, SpacingChoosesKernInTextAndSkipInMath) {
    EXPECT_EQ(expand_all("\\,", Mode::Text), "\\kern { . 1 6 6 7 e m }");
    EXPECT_EQ(expand_all("\\,", Mode::Math), "\\mskip { 3 m u }");
    EXPECT_EQ(expand_all("\\thinspace", Mode::Math), "\\mskip { 3 m u }");
    EXPECT_EQ(expand_all("\\negthickspace", Mode::Text), "\\kern { - . 2 7 7 7 e m }");
    EXPECT_EQ(expand_all("\\tmspace+{1mu}{2em}", Mode::Text), "\\kern + 2 e m \\relax");
}

// ---- Native macros ----

TEST(NativeMacros, ChoosingAndDiscarding) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\@firstoftwo{a}{b}c", "a c"},
        {"\\@secondoftwo{a}{b}c", "b c"},
        // the test argument's last token is compared, after spaces
        {"\\@ifnextchar{ab}{T}{F} b", "T b"},
        {"\\@ifnextchar{ab}{T}{F}a", "F a"},
        {"\\@ifnextchar{}{T}{F}{", "F {"},
        // a star right after, not after a space
        {"\\@ifstar{T}{F}*x", "T x"},
        {"\\@ifstar{T}{F} *", "F   *"},
        {"\\TextOrMath{T}{M}", "M"},
        {"\\message{hello}x", "x"},
        {"\\errmessage{hello}x", "x"},
        {"\\htmlClass{big}{ab}", "a b"},
        {"\\htmlId{x}{\\frac12}", "\\frac 1 2"},
        {"\\noexpand\\rarr", "\\relax"},
        {"\\noexpand\\frac", "\\relax"},
        {"\\noexpand x", "x"},
        {"\\noexpand", ""},
        {"\\message", "error: Unexpected end of input in a macro argument"},
    };
    for (const auto& [tex, tokens] : cases) {
        SCOPED_TRACE(tex);
        EXPECT_EQ(expand_all(tex), tokens);
    }
    EXPECT_EQ(expand_all("\\TextOrMath{T}{M}", Mode::Text), "T");
}

TEST(NativeMacros, DotsFollowTheNextToken) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\dots+", "\\dotsb +"},
        {"\\dots=", "\\dotsb ="},
        {"\\dots\\le", "\\dotsb \\le"},  // a relation of the symbol table
        {"\\dots\\sum", "\\dotsb \\sum"},
        {"\\dots\\notin", "\\dotso \\html@mathml"},  // the next token is expanded once first
        {"\\dots\\int", "\\dotsi \\int"},
        {"\\dots\\mathrel", "\\dotsb \\mathrel"},
        {"\\dots\\iint", "\\dotsi \\iint"},
        {"\\dots x", "\\dotso x"},
        {"\\dots,", "\\dotsc ,"},
        {"\\dots", "\\dotso"},
        {"\\dotsc,", "\\ldots ,"},
        {"\\dotsc)", "\\ldots \\, )"},
        {"\\dotso,", "\\ldots \\, ,"},
        {"\\cdots\\right", "\\@cdots \\, \\right"},
        {"\\cdots x", "\\@cdots x"},
    };
    for (const auto& [tex, once] : cases) {
        SCOPED_TRACE(tex);
        std::string pending = BuiltinExpander(tex).expand_first_once();
        // Only the head of what follows matters.
        EXPECT_EQ(pending.substr(0, std::string_view(once).size()), once);
    }
}

TEST(NativeMacros, CharReadsNumbersInThreeBasesAndCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\char65x", "\\@char { 6 5 } x"},
        {"\\char\"41", "\\@char { 6 5 }"},
        {"\\char\"4a", "\\@char { 7 4 }"},
        {"\\char'101", "\\@char { 6 5 }"},
        {"\\char`A", "\\@char { 6 5 }"},
        {"\\char`\\A", "\\@char { 6 5 }"},
        {"\\char`\xE2\x89\xA0", "\\@char { 8 8 0 0 }"},
        {"\\char x", "\\@char { 0 } x"},  // no digit: 0, and the token stays
        {"\\char 9223372036854775807", "\\@char { 9 2 2 3 3 7 2 0 3 6 8 5 4 7 7 5 8 0 7 }"},
        {"\\char 92233720368547758070", "error: \\char number out of range"},
        {"\\char", "\\@char { 0 }"},
        {"\\char\"", "\\@char { 0 }"},
        {"\\char`", "error: \\char` missing argument"},
    };
    for (const auto& [tex, tokens] : cases) {
        SCOPED_TRACE(tex);
        EXPECT_EQ(expand_all(tex), tokens);
    }

    BuiltinExpander located("\\char65");
    EXPECT_EQ(located.expander.expand_next_token()->loc, (SourceLocation{5, 6}))
        << "the tokens carry the first digit's span";
}

// Inside an argument the end of input is the argument's end marker: \char must leave it, or
// what follows the argument would be read into it.
TEST(NativeMacros, CharLeavesTheEndOfAnArgument) {
    BuiltinExpander f("{\\char}x");
    ASSERT_TRUE(f.expander.scan_argument(false));
    EXPECT_EQ(f.expand_all(), "\\@char { 0 }");
    EXPECT_EQ(f.expander.pop_token().text, "x");
}

TEST(NativeMacros, BraKetReplacesBarsAtBraceDepthZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\bra@ket{L}{M}{D}{R}{a||b|c}", "L a D b M c R"},
        {"\\bra@ket{L}{M}{}{R}{a||b}", "L a M M b R"},
        {"\\bra@ket{L}{M}{D}{R}{a{|}b\\|c}", "L a { | } b \\| c R"},
        {"\\bra@set{L}{M}{D}{R}{a|b|c}", "L a M b | c R"},
        {"\\bra@set{L}{M}{D}{R}{a||b||c}", "L a D b | | c R"},
        // the result is fully expanded
        {"\\bra@ket{\\rarr}{M}{D}{R}{}", "\\rightarrow R"},
        {"\\set{a|b|c}", "\\{ \\mskip { 3 m u } a \\mid b | c \\mskip { 3 m u } \\}"},
        {"\\Braket{a||b}",
         "\\left \\langle a \\mskip { 3 m u } \\middle \\vert \\mskip { 3 m u } b \\right "
         "\\rangle"},
    };
    for (const auto& [tex, tokens] : cases) {
        SCOPED_TRACE(tex);
        EXPECT_EQ(expand_all(tex), tokens);
    }

    BuiltinExpander charged("\\bra@ket{}{ab}{}{}{x|y|z}");
    EXPECT_EQ(charged.expand_all(), "x a b y a b z");
    EXPECT_EQ(charged.expander.macros.open_groups(), 0u);
}

}  // namespace
