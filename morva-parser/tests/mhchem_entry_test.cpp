// The \ce and \pu macros: the argument text rebuilt from its tokens, and the errors that reach
// the parse.

#include <gtest/gtest.h>

#include <string>

#include "morva-parser/src/macro_expander.hpp"
#include "morva-parser/src/mhchem/mhchem.hpp"
#include "morva-parser/src/parser.hpp"

namespace mhchem_entry_test {

using morva_parser::expansion_budget::Cost;
using morva_parser::expansion_budget::ExpansionBudget;
using morva_parser::macro_expander::MacroExpander;

std::string rebuilt(std::string_view tex, const ExpansionBudget& budget = ExpansionBudget()) {
    const auto tokens = MacroExpander::lex_string_to_stack_tokens(tex, ExpansionBudget()).value();
    const auto text = morva_parser::mhchem::arg_tokens_with_resources(tokens, budget);
    return text ? *text : "error: " + text.error().display();
}

TEST(MhchemEntry, ArgumentTextGetsItsBlanksBack) {
    // The blank the lexer swallowed after a control word comes back; a run of blanks is one
    // token spanning more than its text, and comes back as two.
    EXPECT_EQ(rebuilt("\\alpha x"), "\\alpha x");
    EXPECT_EQ(rebuilt("A   ->  B"), "A  ->  B");
    EXPECT_EQ(rebuilt("H2O"), "H2O");

    ExpansionBudget spent;
    ASSERT_TRUE(spent.charge(Cost{0, spent.limits().bytes, 0}, "test"));
    EXPECT_EQ(rebuilt("", spent), "");  // nothing to charge
    EXPECT_TRUE(rebuilt("x", spent)
                    .starts_with(
                        "error: mhchem: Macro expansion resource limit exceeded at text append: "));
}

// An argument whose text is its bytes is taken as they are: the text its tokens rebuild, charged
// alike; the others are left to the tokens.
TEST(MhchemEntry, AnArgumentTakenAsItsBytesIsWhatItsTokensRebuild) {
    int taken = 0;
    for (const std::string_view bytes :
         {"H2O", "\\alpha x", "\\alpha{}x", "A -> B", " A", "a\\ b", "\\, x", "{\\alpha }x",
          "x\\\\ y", "20 \u00B0C", "a\u0301", "\\\u00E9 x", "", "A ", "\\alpha ", "a  b", "a\tb",
          "a\nb", "a\rb"}) {
        ExpansionBudget at_once;
        ExpansionBudget by_tokens;
        const auto text = morva_parser::mhchem::argument_bytes_as_text(bytes, at_once);
        const std::string rebuilt_text = rebuilt(bytes, by_tokens);
        if (!text) {
            EXPECT_EQ(at_once.used(), Cost{}) << bytes;
            continue;
        }
        ++taken;
        EXPECT_EQ(*text, rebuilt_text) << bytes;
        EXPECT_EQ(at_once.used(), by_tokens.used()) << bytes;
    }
    EXPECT_EQ(taken, 13);
    // An argument that does not fit is left to the tokens, to be refused where they are.
    ExpansionBudget spent;
    ASSERT_TRUE(spent.charge(Cost{0, spent.limits().bytes - 2, 0}, "test"));
    EXPECT_FALSE(morva_parser::mhchem::argument_bytes_as_text("H2O", spent));
    EXPECT_EQ(spent.used().bytes, spent.limits().bytes - 2);
}

std::string parse_error(std::string_view tex) {
    const auto result = morva_parser::parser::parse(tex);
    return result ? "parsed" : result.error().message;
}

TEST(MhchemEntry, FailuresReachTheParseWithTheMacrosName) {
    EXPECT_EQ(parse_error(R"(\ce{$a\}b$})"), "\\ce: extra close brace or missing open brace");
    EXPECT_EQ(parse_error(R"(\ce{A\bond{4}B})"), "\\ce: mhchem: Unknown bond");
    std::string nested = "H2O";
    for (int i = 0; i < 40; ++i) nested = "\\ce{" + nested + "}";
    EXPECT_EQ(parse_error("\\ce{" + nested + "}"), "\\ce: mhchem: Recursion limit exceeded");
    EXPECT_EQ(parse_error(R"(\ce{H2O)"), "Unexpected end of input in a macro argument");
}

// The expansion of `tex` with a budget whose nodes or bytes are all spent.
std::string expand_spent(std::string_view tex, Cost spent) {
    ExpansionBudget budget;
    EXPECT_TRUE(budget.charge(spent, "test"));
    MacroExpander expander(tex, budget, morva_parser::stack_safety::make_depth_state(),
                           &morva_parser::macro_expander::builtins());
    const auto token = expander.expand_next_token();
    return token ? std::string(token->text) : token.error().message;
}

TEST(MhchemEntry, BudgetRefusalsEndTheMacro) {
    // Rebuilding the argument fails without the macro's name; converting it fails with it.
    EXPECT_TRUE(expand_spent("\\ce{H2O}", Cost{0, 8'388'608, 0})
                    .starts_with("mhchem: Macro expansion resource limit exceeded at text append"));
    EXPECT_TRUE(expand_spent("\\pu{1 m}", Cost{0, 0, 100'000})
                    .starts_with("\\pu: mhchem: Macro expansion resource limit exceeded at "
                                 "mhchem string value"));
}

// The macros build the argument's text as they read it; what they are refused is what
// rebuilding the read tokens is refused, and only once the whole argument has been read.
TEST(MhchemEntry, TheArgumentIsChargedAsItsTokensWouldBe) {
    constexpr std::string_view kArgument = R"(\alpha  x + y)";
    int refusals = 0;
    for (std::uint64_t room = 0; room <= 16; ++room) {
        const Cost spent{0, 8'388'608 - room, 0};
        ExpansionBudget budget;
        ASSERT_TRUE(budget.charge(spent, "test"));
        budget.set_macro_calls(1);  // the \ce itself, when it is expanded
        const std::string text = rebuilt(kArgument, budget);
        if (!text.starts_with("error: ")) continue;
        ++refusals;
        EXPECT_EQ(expand_spent("\\ce{" + std::string(kArgument) + "}", spent), text.substr(7))
            << room;
    }
    EXPECT_GT(refusals, 5);
    EXPECT_EQ(expand_spent(R"(\ce{H2O)", Cost{0, 8'388'608, 0}),
              "Unexpected end of input in a macro argument");
}

TEST(MhchemEntry, TexOfAQuantityIsParsed) {
    // Digits alone need no command of the math set.
    const auto nodes = morva_parser::parser::parse(R"(\pu{123})");
    ASSERT_TRUE(nodes) << nodes.error().message;
    EXPECT_EQ(morva_parser::parse_node::to_json(*nodes),
              morva_parser::parse_node::to_json(*morva_parser::parser::parse("{123}")));
}

}  // namespace mhchem_entry_test
