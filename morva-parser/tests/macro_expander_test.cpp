/*
 * Tests the macro expander and its namespace. The fixture owns the source text the expander
 * borrows and collects expanded tokens up to EOF. The tests cover text macros with parameters,
 * argument reading, the expansion limit, \noexpand flags and budget charges. MacroNamespace is
 * checked for local definitions undone per group and global ones that outlive groups. Templates
 * substitute arguments and charge their cost, and a final test checks that the one-step spacing
 * path matches repeated expand_once token for token and charge for charge.
 */
#include "morva-parser/src/macro_expander.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva-parser/src/macro_expander/template.hpp"

namespace {

using namespace morva_parser::macro_expander;
using morva_parser::expansion_budget::Cost;

struct ExpanderFixture {
    // The expander borrows its text, so the fixture keeps a copy.
    explicit ExpanderFixture(std::string_view text)
        : source(text),
          expander(source, ExpansionBudget(), morva_parser::stack_safety::make_depth_state(),
                   nullptr) {}

    // Fully expanded token texts up to the end of input, joined by "|".
    std::string expand_all() {
        std::string out;
        // The guard ends the loop after 100,000 tokens and returns "runaway", so a looping
        // expansion cannot hang the test.
        for (int guard = 0; guard < 100'000; ++guard) {
            auto token = expander.expand_next_token();
            if (!token) return "error: " + token.error().message;
            if (token->is_eof()) return out;
            if (!out.empty()) out += '|';
            out += token->text;
        }
        return "runaway";
    }

    void define(std::string_view name, std::string text) {
        expander.set_text_macro(name, std::move(text));
    }

    // Declared before expander, so it is constructed first and is already holding the text when
    // the expander borrows it.
    std::string source;
    MacroExpander expander;
};

// Joins token texts in reading order, which to_reading produces from the stacked list.
std::string texts(const StackTokens& tokens) {
    std::string out;
    for (const auto& t : tokens.to_reading()) {
        if (!out.empty()) out += '|';
        out += t.text;
    }
    return out;
}

StackTokens lex(std::string_view text) {
    // Lexes with a throwaway budget. value() assumes the lexing succeeds.
    return MacroExpander::lex_string_to_stack_tokens(text, ExpansionBudget()).value();
}

TEST(MacroExpander, TextMacrosWithParameters) {
    // \lit's body \#1 still counts as one parameter, so \lit at the end of input finds no argument
    // and the whole expansion fails. g leaves \lit out: \swap x y gives y x, and \twice{ab} gives
    // a b a b.
    ExpanderFixture f("\\swap x y\\twice{ab}\\lit");
    f.define("\\swap", "#2#1");
    f.define("\\twice", "#1#1");
    f.define("\\lit", "\\#1");  // an escaped hash still makes the body take an argument
    EXPECT_EQ(f.expand_all(), "error: Unexpected end of input in a macro argument");

    ExpanderFixture g("\\swap x y\\twice{ab}");
    g.define("\\swap", "#2#1");
    g.define("\\twice", "#1#1");
    EXPECT_EQ(g.expand_all(), "y|x|a|b|a|b");
}

TEST(MacroExpander, ParameterCountOfReplacementTexts) {
    // Parameters count only when numbered consecutively from #1, so "#2" alone counts 0 and "#1#3"
    // counts 1. "##" is an escaped hash, so "##1" counts 0, while "###1" leaves a reference after
    // the pair and counts 1.
    EXPECT_EQ(text_parameter_count("abc"), 0u);
    EXPECT_EQ(text_parameter_count("#1#2"), 2u);
    EXPECT_EQ(text_parameter_count("#2"), 0u);
    EXPECT_EQ(text_parameter_count("#1#3"), 1u);
    EXPECT_EQ(text_parameter_count("\\#1"), 1u);
    EXPECT_EQ(text_parameter_count("##1"), 0u);
    EXPECT_EQ(text_parameter_count("###1"), 1u);
}

TEST(MacroExpander, ExpansionLimitIsExactlyOneThousand) {
    // A chain of 1,000 macros expands; the 1,001st expansion of a parse fails.
    auto name = [](int i) {
        std::string n = "\\m";
        for (; i > 0; i /= 26) n += static_cast<char>('a' + i % 26);
        return n;
    };
    auto chain = [&](int length) {
        ExpanderFixture f(name(0));
        // Each macro's body names the next one and the last expands to z, so chain(n) needs
        // exactly n expansions.
        for (int i = 0; i < length; ++i) f.define(name(i), i + 1 < length ? name(i + 1) : "z");
        std::string result = f.expand_all();
        return std::pair(result, f.expander.budget.macro_calls());
    };
    // 1,000 expansions succeed and macro_calls records 1000, while 1,001 fail.
    EXPECT_EQ(chain(1000), std::pair(std::string("z"), std::uint64_t{1000}));
    EXPECT_EQ(chain(1001).first,
              "error: Too many expansions: infinite loop or need to increase maxExpand setting");

    ExpanderFixture loop("\\loop");
    // A macro that expands to itself reaches the same limit.
    loop.define("\\loop", "\\loop");
    EXPECT_EQ(loop.expand_all(),
              "error: Too many expansions: infinite loop or need to increase maxExpand setting");
}

TEST(MacroExpander, NoexpandAndRelaxFlags) {
    ExpanderFixture f("");
    f.define("\\m", "x");
    morva_parser::macro_expander::Token marked("\\m", {0, 2});
    marked.noexpand = true;
    f.expander.push_token(marked);
    // The copy marked treat_as_relax is pushed last, so it is read first and comes out as \relax.
    // The one with only noexpand comes out as \m, unexpanded.
    marked.treat_as_relax = true;
    f.expander.push_token(marked);
    EXPECT_EQ(f.expand_all(), "\\relax|\\m");
    // Renaming the token to "\relax" copies and charges its six bytes.
    EXPECT_EQ(f.expander.budget.used(), (Cost{0, 6, 0})) << "the renaming copies six bytes";
}

// The plain path hands over stacked tokens no macro can name, in stack order, and leaves on
// the stack, untouched, a token that names a macro or carries the \noexpand flags: those go
// through the full expansion, which renames and charges as above.
TEST(MacroExpander, PlainTokensComeFromTheStackAndTheInputAlike) {
    using morva_parser::macro_expander::Token;
    ExpanderFixture f("z");
    f.define("\\m", "x");
    Token marked("\\n", {0, 2});
    marked.noexpand = true;
    marked.treat_as_relax = true;
    // Pushed in this order, so reading yields a, b, the flagged \n and then \m.
    f.expander.push_token(Token("\\m", {0, 2}));
    f.expander.push_token(marked);
    f.expander.push_token(Token("b", {0, 1}));
    f.expander.push_token(Token("a", {0, 1}));

    std::optional<Token> out;
    morva_parser::name_meanings::KnownMeaning known;
    std::string served;
    // next_plain_token keeps serving tokens until it meets the flagged \n, which it leaves on the
    // stack together with \m beneath it.
    while (f.expander.next_plain_token(out, known)) {
        served += out->text;
        out.reset();
    }
    EXPECT_EQ(served, "ab");
    EXPECT_FALSE(out.has_value());
    EXPECT_EQ(f.expander.stack.size(), 2u);
    // The full expansion then turns \n into \relax, expands \m to x and reads z from the input.
    EXPECT_EQ(f.expand_all(), "\\relax|x|z");
}

TEST(MacroExpander, CommentCatcodeStopsSingleCharacterMacros) {
    // ~ is defined as a single-character macro and expands. % is defined too, but being a comment
    // character it is never expanded, even when pushed as a token.
    ExpanderFixture f("~");
    f.define("~", "tilde");
    f.define("%", "pct");
    EXPECT_EQ(f.expand_all(), "t|i|l|d|e");
    f.expander.push_token(morva_parser::macro_expander::Token("%", {0, 1}));
    EXPECT_EQ(f.expand_all(), "%");
}

TEST(MacroExpander, ArgumentReading) {
    struct Case {
        const char* input;
        std::vector<std::string_view> delimiters;
        const char* tokens;  // reading order; or the error message
    };
    // Without delimiters, leading spaces are skipped and one token or the contents of one group is
    // read. With ] as a delimiter, tokens up to a ] outside braces are taken. An argument that
    // starts with { and ends with } loses that outer pair, so {a}{b} gives a}{b. An unmatched } is
    // reported as "Extra }".
    const Case cases[] = {
        {"  x y", {}, "x"},
        {"{ab}c", {}, "a|b"},
        {"{a{b}}", {}, "a|{|b|}"},
        {"{a}{b}]", {"]"}, "a|}|{|b"},
        {"a{]}b]c", {"]"}, "a|{|]|}|b"},
        {"{a", {}, "Unexpected end of input in a macro argument"},
        {"}", {}, "Extra }"},
        {"a}", {"]"}, "Extra }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ExpanderFixture f(c.input);
        auto arg = f.expander.consume_arg(c.delimiters);
        EXPECT_EQ(arg ? texts(arg->tokens) : arg.error().message, c.tokens);
    }
    ExpanderFixture eof("{a");
    // The end-of-input error is located at the end of the input, 2-2.
    EXPECT_EQ(eof.expander.consume_arg().error().loc, (morva_parser::error::SourceLocation{2, 2}));
}

// Keeping one argument of several reads exactly what reading them all does: the same tokens
// for the kept one, the same errors, and the same input left behind.
TEST(MacroExpander, KeepingOneArgumentReadsAsAllArgumentsDo) {
    struct Case {
        const char* input;
        std::size_t count;
        std::size_t keep;
        const char* result;  // kept tokens in reading order, "|rest", or the error message
    };
    // keep chooses one argument by index. A keep equal to count keeps none, so it returns no
    // tokens but still consumes the arguments.
    const Case cases[] = {
        {"{a}{b c}d", 2, 0, "a|rest d"},
        {" {a} {b{c}}d", 2, 1, "b|{|c|}|rest d"},
        {"x yz", 2, 1, "y|rest z"},
        {"{a}b", 1, 1, "|rest b"},
        {"{a}{b", 2, 0, "Unexpected end of input in a macro argument"},
        {"a}", 2, 0, "Extra }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ExpanderFixture all(c.input);
        ExpanderFixture one(c.input);
        auto args = all.expander.consume_args(c.count);
        auto kept = one.expander.consume_args_keeping(c.count, c.keep);
        ASSERT_EQ(args.has_value(), kept.has_value());
        if (!kept) {
            EXPECT_EQ(kept.error().message, c.result);
            EXPECT_EQ(kept.error().message, args.error().message);
            continue;
        }
        const std::string expected = c.keep < c.count ? texts((*args)[c.keep]) : "";
        EXPECT_EQ(texts(*kept), expected);
        const std::string rest = one.expand_all();
        EXPECT_EQ(texts(*kept) + "|rest " + rest, c.result);
        // Both readers must leave the same input behind.
        EXPECT_EQ(rest, all.expand_all());
    }
}

TEST(MacroExpander, ScanArgumentPreparesAGroupEndingInEof) {
    ExpanderFixture f(" [a{]}]x");
    // The bracket argument a{]} is read, with the ] inside braces not ending it. Its tokens and
    // then an EOF are pushed onto the stack. The returned token has empty text and spans [a{]}],
    // 1-7.
    auto arg = f.expander.scan_argument(true);
    ASSERT_TRUE(arg && *arg);
    EXPECT_EQ((*arg)->text, "");
    EXPECT_EQ((*arg)->loc, (morva_parser::error::SourceLocation{1, 7}));
    EXPECT_EQ(f.expand_all(), "a|{|]|}");  // stops at the pushed "EOF"
    EXPECT_EQ(f.expander.pop_token().text, "x");

    // With no [ coming next nothing is read, and x stays the next token.
    ExpanderFixture absent(" x");
    auto none = absent.expander.scan_argument(true);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(absent.expander.future().text, "x");
}

// Every raw token still to come, with its span, up to the end of the input.
std::string raw_rest(MacroExpander& expander, std::size_t input_size) {
    // Pops raw tokens without expanding them. An EOF pushed after an argument is listed and passed
    // over, and only the EOF starting at the input's end stops the list.
    std::string out;
    for (int guard = 0; guard < 1000; ++guard) {
        const auto token = expander.pop_token();
        out += std::string(token.text) + "@" + std::to_string(token.loc.start) + "-" +
               std::to_string(token.loc.end) + " ";
        if (token.is_eof() && token.loc.start == input_size) return out;
    }
    return "runaway";
}

// An argument left in the input reads as one copied onto the stack: the same span, the same
// tokens and "EOF", the same errors, and the same input after it, also for a reader that sets
// the stack aside while the argument is still being read.
TEST(MacroExpander, OpenArgumentReadsAsScanArgumentDoes) {
    // The inputs cover nested groups, a control symbol, a comment ended by a newline, \verb with
    // its own delimiters, a combining mark after ~, an unclosed group, an empty group, two groups
    // and a missing group.
    const char* inputs[] = {
        "{a}b",         " {a {b}\\c d}e", "{\\}x}y", "{a%}\n}b",
        "{\\verb|}|}x", "{~\xCC\x81}x",   "x y",     "{a",
        "{}",           "{a}{b}",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(testing::PrintToString(std::string(input)));
        ExpanderFixture scanned(input);
        ExpanderFixture opened(input);
        auto by_scan = scanned.expander.scan_argument(false);
        auto by_open = opened.expander.open_argument(false);
        ASSERT_EQ(by_scan.has_value(), by_open.has_value());
        if (!by_scan) {
            EXPECT_EQ(by_open.error().message, by_scan.error().message);
            continue;
        }
        ASSERT_TRUE(*by_scan && *by_open);
        EXPECT_EQ((*by_open)->loc, (*by_scan)->loc);
        const std::size_t size = std::string_view(input).size();
        EXPECT_EQ(raw_rest(opened.expander, size), raw_rest(scanned.expander, size));
    }
    ExpanderFixture left("{ab}c");
    ASSERT_TRUE(left.expander.open_argument(false));
    // open_argument reads the argument in place in the input instead of copying it onto the stack.
    EXPECT_TRUE(left.expander.stack.empty());  // nothing copied

    // A macro expanded in a list of its own reads what follows the argument, not its rest.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        ExpanderFixture f("{ab}{c}d");
        f.define("\\m", "#1");
        ASSERT_TRUE(open ? f.expander.open_argument(false) : f.expander.scan_argument(false));
        auto expanded = f.expander.expand_tokens(lex("\\m"));
        ASSERT_TRUE(expanded);
        EXPECT_EQ(texts(*expanded), "c");
        EXPECT_EQ(f.expand_all(), "a|b");
        EXPECT_EQ(f.expand_all(), "d");
    }
}

TEST(MacroExpander, ExpandTokensStopsAtEofAndRestoresTheStack) {
    ExpanderFixture f("rest");
    f.define("\\m", "ab");
    StackTokens list = lex("\\m c");
    // Raw order is stack order, last-read first, so these two tokens come at the end of the
    // reading order. Expansion stops at the EOF and never reaches dropped.
    std::vector<morva_parser::macro_expander::Token> raw = list.raw();
    raw.insert(raw.begin(), morva_parser::macro_expander::Token("dropped", {}));
    raw.insert(raw.begin() + 1, morva_parser::macro_expander::Token("EOF", {}));
    auto expanded = f.expander.expand_tokens(StackTokens(raw));
    ASSERT_TRUE(expanded);
    EXPECT_EQ(texts(*expanded), "a|b|c");
    // Afterwards the nesting level is back at 0, and the input is still untouched.
    EXPECT_EQ(f.expander.expand_tokens_level, 0u);
    EXPECT_EQ(f.expand_all(), "r|e|s|t");
}

TEST(MacroExpander, IsDefinedAndIsExpandable) {
    ExpanderFixture f("");
    f.define("\\mine", "x");
    // is_defined holds for a character, a primitive, a symbol and the expander's own definition.
    // is_expandable holds for \mine and \frac but not for \def, \left or the symbol \alpha.
    EXPECT_TRUE(f.expander.is_defined("^"));
    EXPECT_TRUE(f.expander.is_defined("\\relax"));
    EXPECT_TRUE(f.expander.is_defined("\\alpha"));
    EXPECT_TRUE(f.expander.is_defined("\\mine"));
    EXPECT_FALSE(f.expander.is_defined("\\nothinglikethis"));
    EXPECT_TRUE(f.expander.is_expandable("\\mine"));
    EXPECT_TRUE(f.expander.is_expandable("\\frac"));
    EXPECT_FALSE(f.expander.is_expandable("\\def"));
    EXPECT_FALSE(f.expander.is_expandable("\\left"));
    EXPECT_FALSE(f.expander.is_expandable("\\alpha"));
}

TEST(MacroExpander, GeneratedTextIsChargedPerToken) {
    ExpansionBudget budget;
    auto tokens = MacroExpander::lex_string_to_stack_tokens("\\frac ab", budget);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(texts(*tokens), "\\frac|a|b");
    // \frac's token spans 0-5, leaving out the space after it. The charge is three tokens and
    // 5+1+1 bytes.
    EXPECT_EQ(tokens->first().loc, (morva_parser::error::SourceLocation{0, 5}));
    EXPECT_EQ(budget.used(), (Cost{3, 7, 0}));
    // Tokens are now filled to the limit, so lexing even one more token is refused at the
    // generated text lexer.
    ASSERT_TRUE(budget.charge(Cost{100'000 - 3, 0, 0}, "fill"));
    auto refused = MacroExpander::lex_string_to_stack_tokens("x", budget);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("at generated text lexer: used=Cost { tokens: 100000,"),
              std::string::npos);
}

// ---- Namespace and definitions ----

// The texts are literals: a text body views its text.
SharedMacro text_macro(std::string_view text) {
    // The body holds a view of text, so text must outlive the macro, as string literals do.
    return make_macro(TextBody{text});
}

std::string meaning(const MacroNamespace& ns, std::string_view name) {
    const SharedMacro m = ns.get_shared(name);
    return m ? std::string(std::get<TextBody>(m->body).text) : "undefined";
}

TEST(MacroNamespace, LocalDefinitionsEndWithTheirGroup) {
    MacroMap builtins;
    builtins.emplace("\\b", text_macro("builtin"));
    // The builtins map is the lowest layer. A definition in a group shadows it until that group
    // ends.
    MacroNamespace ns(&builtins);
    ns.set_shared("\\top", text_macro("top"));
    ns.begin_group();
    ns.set_shared("\\x", text_macro("1"));
    ns.set_shared("\\x", text_macro("2"));
    ns.set_shared("\\top", text_macro("inner"));
    ns.set_shared("\\b", text_macro("shadow"));
    EXPECT_EQ(meaning(ns, "\\b"), "shadow");
    ns.end_group();
    EXPECT_EQ(meaning(ns, "\\x"), "undefined");
    EXPECT_EQ(meaning(ns, "\\top"), "top");
    EXPECT_EQ(meaning(ns, "\\b"), "builtin");
    // end_group with no group open does nothing.
    ns.end_group();  // no group open: nothing happens
    EXPECT_EQ(meaning(ns, "\\top"), "top");
}

// The parse's definitions are searched only for names that end and are as long as one of
// them: names beside them, and names past the longest length told apart, still find their own.
TEST(MacroNamespace, DefinitionsAreFoundWhateverTheirLength) {
    MacroNamespace ns;
    std::string long_a(71, 'a');
    long_a.front() = '\\';
    std::string long_b(65, 'b');
    long_b.front() = '\\';
    ns.set_shared("\\cr", text_macro("cr"));
    ns.set_shared(long_a, text_macro("long"));
    EXPECT_EQ(meaning(ns, "\\cr"), "cr");
    EXPECT_EQ(meaning(ns, long_a), "long");
    // \c, \crr and \cx differ from \cr in length or in bytes, and long_b is a different length
    // from long_a. None of them finds a definition.
    for (const std::string& other : {std::string("\\c"), std::string("\\crr"), std::string("\\cx"),
                                     std::string("\\ar"), long_b}) {
        EXPECT_EQ(meaning(ns, other), "undefined") << other;
    }
    EXPECT_FALSE(ns.may_define("\\frac")) << "no definition is five bytes long";
    EXPECT_FALSE(ns.may_define("\\pm")) << "no three-byte definition ends with m";
    // \ar has the same length and last byte as \cr, so may_define says yes although \ar is
    // undefined. It can only rule names out.
    EXPECT_TRUE(ns.may_define("\\ar"));
    ns.set_shared(long_b, text_macro("longer"));
    EXPECT_EQ(meaning(ns, long_b), "longer");
    EXPECT_EQ(meaning(ns, long_a), "long");
}

// Groups that define nothing sit between groups that do: each end undoes only its own group's
// definitions, {\def\x{1}{{\def\x{3}}\x}\x}\x gives 1, 1, then undefined.
TEST(MacroNamespace, GroupsWithoutDefinitionsUndoNothingOfTheirNeighbours) {
    MacroNamespace ns;
    ns.begin_group();
    ns.set_shared("\\x", text_macro("1"));
    ns.begin_group();
    ns.begin_group();
    ns.set_shared("\\x", text_macro("3"));
    // Groups that define nothing are counted as open too.
    EXPECT_EQ(ns.open_groups(), 3u);
    ns.end_group();
    EXPECT_EQ(meaning(ns, "\\x"), "1");
    ns.end_group();
    EXPECT_EQ(meaning(ns, "\\x"), "1");
    ns.begin_group();
    ns.end_group();
    EXPECT_EQ(meaning(ns, "\\x"), "1");
    ns.end_all_groups();
    EXPECT_EQ(meaning(ns, "\\x"), "undefined");
    EXPECT_EQ(ns.open_groups(), 0u);
}

// TeX keeps a global value when the groups around it end, also when one of them had saved a
// local value of the same name: {\def\x{a}\gdef\x{b}}\x gives b.
TEST(MacroNamespace, GlobalDefinitionSurvivesEveryOpenGroup) {
    MacroNamespace ns;
    ns.begin_group();
    ns.set_shared("\\x", text_macro("a"));
    ns.begin_group();
    ns.set_shared("\\x", text_macro("inner"));
    ns.set_global("\\x", text_macro("b"));
    ns.end_group();
    EXPECT_EQ(meaning(ns, "\\x"), "b");
    ns.end_group();
    EXPECT_EQ(meaning(ns, "\\x"), "b");

    // A local definition after the global one is undone back to the global value.
    ns.begin_group();
    ns.set_global("\\y", text_macro("g"));
    ns.set_shared("\\y", text_macro("l"));
    ns.end_group();
    EXPECT_EQ(meaning(ns, "\\y"), "g");
}

// Past a few definitions the namespace keeps an index by name; removing a name moves another
// into its place. Every name must still find its own value after groups add, shadow and drop
// many of them, in and out of that index.
TEST(MacroNamespace, ManyDefinitionsKeepTheirValuesThroughGroups) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int i = 0; i < 40; ++i) list.push_back("\\n" + std::to_string(i));
        return list;
    }();
    MacroNamespace ns;
    // Even-numbered names are defined at the top level.
    for (int i = 0; i < 40; i += 2) ns.set_shared(names[i], text_macro("top"));
    ns.begin_group();
    // The outer group gives all 40 names a local value, shadowing the even ones and defining the
    // odd ones.
    for (int i = 0; i < 40; ++i) ns.set_shared(names[i], text_macro("inner"));
    ns.begin_group();
    ns.set_global(names[1], text_macro("global"));
    ns.set_shared(names[3], text_macro("innermost"));
    EXPECT_EQ(meaning(ns, names[3]), "innermost");
    ns.end_group();
    for (int i = 0; i < 40; ++i) {
        const char* expected = i == 1 ? "global" : "inner";
        EXPECT_EQ(meaning(ns, names[i]), expected) << names[i];
    }
    ns.end_group();
    for (int i = 0; i < 40; ++i) {
        // After the outer group ends, even names return to "top" and odd names lose their
        // definition, except \n1, which keeps its global value.
        const char* expected = i == 1 ? "global" : i % 2 == 0 ? "top" : "undefined";
        EXPECT_EQ(meaning(ns, names[i]), expected) << names[i];
    }
    // The 20 even names plus the global \n1 make 21 definitions.
    EXPECT_EQ(std::move(ns).take_current().size(), 21u);
}

TEST(MacroExpander, SetMacroGlobalStoresTheTokenCost) {
    ExpanderFixture f("");
    f.expander.begin_group();
    // A token body with 0 parameters. Its cost is 3 tokens and 4 bytes: a, b and the two-byte \c.
    f.expander.set_macro_global("\\g", TokensBody{lex("ab\\c"), 0});
    f.expander.end_group();
    const SharedMacro m = f.expander.macros.get_shared("\\g");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cost, (Cost{3, 4, 0}));
    f.expander.push_token(morva_parser::macro_expander::Token("\\g", {}));
    EXPECT_EQ(f.expand_all(), "a|b|\\c");
    // Expanding the macro charges the cost stored with it.
    EXPECT_EQ(f.expander.budget.used(), (Cost{3, 4, 0})) << "charged at token macro body";
}

TEST(NewCommand, DefinesChecksAndReadsTheParameterCount) {
    struct Case {
        const char* input;
        bool exists_ok;
        bool nonexists_ok;
        const char* result;  // expansion of "\f" applied to "xy", or the error
    };
    // The (false, true) flag pair behaves as \newcommand and (true, false) as \renewcommand. Both
    // true lets \frac be redefined. Without [n], #1 stays literal, a sign or letter is not a
    // count, and a second digit before ] is refused. The name may be braced or bare.
    const Case cases[] = {
        {"{\\f}{[#1]}", false, true, "[|#|1|]|x|y"},
        {"{\\f}[1]{[#1]}", false, true, "[|x|]|y"},
        {"\\f[2]{#2#1}", false, true, "y|x"},
        {"{\\f}[+1]{<#1>}", false, true, "error: Invalid number of arguments: +"},
        {"{\\f}[a]{z}", false, true, "error: Invalid number of arguments: a"},
        {"{\\f}[12]{z}", false, true, "error: Expected ] in \\newcommand"},
        {"{\\frac}{z}", false, true,
         "error: \\newcommand{\\frac} attempting to redefine \\frac; use \\renewcommand"},
        {"{\\f}{z}", true, false,
         "error: \\renewcommand{\\f} when command \\f does not yet exist; use \\newcommand"},
        {"{\\frac}{z}", true, true, "z|x|y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ExpanderFixture f(c.input);
        auto defined = handle_newcommand(f.expander, c.exists_ok, c.nonexists_ok);
        if (!defined) {
            EXPECT_EQ("error: " + defined.error().message, c.result);
            continue;
        }
        // A successful definition returns an empty token list.
        EXPECT_TRUE(defined->empty());
        const std::string name =
            std::string(c.input).find("\\frac") != std::string::npos ? "\\frac" : "\\f";
        const std::string call_text = name + " xy";  // the tokens view it
        StackTokens call = lex(call_text);
        f.expander.push_tokens(std::move(call));
        EXPECT_EQ(f.expand_all(), c.result);
    }
}

// ---- Templates ----

struct Expansion {
    std::string tokens;
    Cost charged;
};

// Expands a body with n parameters over arguments lexed from args, charging a fresh budget, and
// returns the token texts or the error together with what was charged.
Expansion run_template(std::string_view body, std::size_t n, std::vector<std::string> args) {
    ExpansionBudget budget;
    std::vector<StackTokens> arg_tokens;
    for (const auto& a : args) arg_tokens.push_back(lex(a));
    auto out = templates::expand({body, n}, std::move(arg_tokens), budget);
    return {out ? texts(*out) : "error: " + out.error().message, budget.used()};
}

TEST(Template, ReferencesAndTheirCost) {
    // Literal tokens always cost; an argument costs only for uses beyond the first.
    EXPECT_EQ(run_template("#1#1", 1, {"ab"}).tokens, "a|b|a|b");
    // With "#1#1" the first use of ab is free and the second costs 2 tokens and 2 bytes. "<#1>"
    // charges only its literals < and >. "<>" charges its literals and nothing for the unused
    // argument.
    EXPECT_EQ(run_template("#1#1", 1, {"ab"}).charged, (Cost{2, 2, 0}));
    EXPECT_EQ(run_template("<#1>", 1, {"ab"}).charged, (Cost{2, 2, 0}));
    EXPECT_EQ(run_template("<>", 1, {"ab"}).tokens, "<|>");
    EXPECT_EQ(run_template("<>", 1, {"ab"}).charged, (Cost{2, 2, 0}));
}

TEST(Template, MalformedReferencesStayLiteral) {
    // With one parameter, #0, #a, #+, #-1 and #2 are not references and stay literal. A trailing #
    // stays literal, "##" becomes one #, and "#1##1" gives A, then a literal #, then 1.
    const std::pair<const char*, const char*> cases[] = {
        {"##", "#"},      {"#0", "#|0"}, {"#a", "#|a"}, {"#+", "#|+"},
        {"#-1", "#|-|1"}, {"#2", "#|2"}, {"x#", "x|#"}, {"#1##1", "A|#|1"},
    };
    for (const auto& [body, expected] : cases) {
        EXPECT_EQ(run_template(body, 1, {"A"}).tokens, expected) << body;
    }
    // With no parameters, "##" stays two hashes.
    EXPECT_EQ(run_template("##", 0, {}).tokens, "#|#") << "no parameters: no hash is special";
}

TEST(Template, TokenBodiesKeepLocationsAndFlags) {
    StackTokens body = lex("a#1");
    ExpansionBudget budget;
    std::vector<StackTokens> args;
    StackTokens arg = lex("zz");
    // raw() is in stack order, so back() is the first z in reading order.
    arg.raw().back().noexpand = true;
    args.push_back(arg);
    auto out = templates::expand({&body, 1}, std::move(args), budget);
    ASSERT_TRUE(out);
    const auto reading = std::move(*out).to_reading();
    ASSERT_EQ(reading.size(), 3u);
    // Tokens keep the spans of the list they came from: a at 0-1 from the body, and the second z
    // at 1-2 from the argument. The first z keeps its noexpand flag.
    EXPECT_EQ(reading.raw()[0].loc, (morva_parser::error::SourceLocation{0, 1}));
    EXPECT_TRUE(reading.raw()[1].noexpand);
    EXPECT_EQ(reading.raw()[2].loc, (morva_parser::error::SourceLocation{1, 2}));
}

TEST(Template, RefusedChargeBuildsNothingAndLeavesTheStack) {
    ExpanderFixture f("\\t{ab}c");
    f.define("\\t", "#1#1");
    // One byte is left, but the second use of {ab} needs 2 tokens and 2 bytes. The call is counted
    // (macro_calls=1) and then refused.
    ASSERT_TRUE(f.expander.budget.charge(Cost{0, 8'388'608 - 1, 0}, "fill"));
    auto result = f.expander.expand_once();
    ASSERT_FALSE(result);
    EXPECT_EQ(
        result.error().message,
        "Macro expansion resource limit exceeded at macro replacement: used=Cost { tokens: 0, "
        "bytes: 8388607, nodes: 0 }, requested=Some(Cost { tokens: 2, bytes: 2, nodes: 0 }), "
        "limits=Cost { tokens: 100000, bytes: 8388608, nodes: 100000 }, macro_calls=1");
    // The argument {ab} was consumed but nothing of the expansion was pushed, so only c remains.
    EXPECT_TRUE(f.expander.stack.empty()) << "nothing of the expansion was pushed";
    EXPECT_EQ(f.expand_all(), "c");
}

}  // namespace

// ---- A spacing macro expanded on at once ----

struct SpacingCase {
    const char* source;
    Mode mode;
    std::uint64_t max_expand;
    std::uint64_t token_limit;
    const char* redefined;  // a name defined as "\@firstoftwo" first; empty for none
};

// Every token, its place and flags, then the error, the count and the charges.
std::string run_spacing(const SpacingCase& c, bool expanding_on) {
    // The account is owned here and the budget borrows it, so the charges can be read after the
    // expander is done.
    ExpansionBudget::State account;
    account.limits.tokens = c.token_limit;
    const std::string source = c.source;
    MacroExpander expander(source, ExpansionBudget::borrowing(account),
                           morva_parser::stack_safety::make_depth_state(), &builtins());
    expander.mode = c.mode;
    expander.max_expand = c.max_expand;
    // An empty name skips the redefinition.
    if (*c.redefined) expander.set_text_macro(c.redefined, "\\@firstoftwo");
    std::string out;
    for (int guard = 0; guard < 100; ++guard) {
        // The general course: one expansion at a time, as expand_once makes it.
        Result<Token> token = std::unexpected(morva_parser::error::ParseError("unset"));
        if (expanding_on) {
            token = expander.expand_next_token();
        } else {
            Result<bool> expanded = true;
            while (expanded && *expanded) expanded = expander.expand_once();
            token = expanded ? Result<Token>(expander.pop_token())
                             : Result<Token>(std::unexpected(expanded.error()));
        }
        if (!token) {
            out += "error: " + token.error().message;
            break;
        }
        if (token->is_eof()) break;
        // Each token prints as text@start-end followed by its noexpand and treat_as_relax flags,
        // which fmt writes as true or false.
        out += fmt::format("{}@{}-{}{}{} ", std::string_view(token->text), token->loc.start,
                           token->loc.end, token->noexpand, token->treat_as_relax);
    }
    const Cost used = account.used;
    return out + fmt::format(" calls {} tokens {} bytes {}", expander.expansions, used.tokens,
                             used.bytes);
}

TEST(MacroExpander, SpacingMacrosExpandedOnMatchTheGeneralCourse) {
    constexpr std::uint64_t kMany = 100'000;
    // The cases vary the mode, set max_expand between 0 and 3 and token limits of 20 to 22 and 41,
    // and redefine names, \; and \, among them, as \@firstoftwo. In each case the path that
    // expands a spacing macro on at once must give exactly the same output, error, expansion count
    // and charges as the general course.
    const SpacingCase cases[] = {
        {"a\\,b\\;c\\!\\:", Mode::Math, kMaxExpand, kMany, ""},
        {"a\\,b\\;c\\!\\:", Mode::Text, kMaxExpand, kMany, ""},
        {"{\\,}\\negmedspace\\thinspace", Mode::Math, kMaxExpand, kMany, ""},
        {"\\,", Mode::Math, 0, kMany, ""},
        {"\\,", Mode::Math, 1, kMany, ""},
        {"\\,\\,", Mode::Math, 2, kMany, ""},
        {"\\,\\,", Mode::Math, 3, kMany, ""},
        {"\\thinspace", Mode::Math, 2, kMany, ""},
        {"\\,", Mode::Math, kMaxExpand, 20, ""},
        {"\\,", Mode::Math, kMaxExpand, 21, ""},
        {"\\,", Mode::Math, kMaxExpand, 22, ""},
        {"\\,\\,", Mode::Math, kMaxExpand, 41, ""},
        {"\\,", Mode::Text, kMaxExpand, kMany, "\\TextOrMath"},
        {"\\,", Mode::Math, kMaxExpand, kMany, "\\TextOrMath"},
        {"\\,x", Mode::Math, kMaxExpand, kMany, "\\TextOrMatX"},
        {"\\;", Mode::Math, kMaxExpand, kMany, "\\,"},
    };
    for (const SpacingCase& c : cases) {
        EXPECT_EQ(run_spacing(c, true), run_spacing(c, false))
            << c.source << " " << c.max_expand << " " << c.token_limit << " " << c.redefined;
    }
}
