// The pattern matcher: the brace-aware group matchers, the hand-written matchers and the
// expressions of the embedded table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva-parser/src/mhchem/data.hpp"
#include "morva-parser/src/mhchem/patterns.hpp"

namespace mhchem_patterns_test {

using namespace morva_parser::mhchem;
using morva_parser::expansion_budget::ExpansionBudget;

// The token ("a" or "[a|b]") and remainder of a match, "none" or "error: ..." otherwise.
std::string match(std::string_view pattern, std::string_view input) {
    const auto result =
        patterns::match_pattern(data::MHCHEM_DATA.get(), pattern, input, ExpansionBudget());
    if (!result) return "error: " + result.error().display();
    if (!*result) return "none";
    const patterns::PatternHit& hit = **result;
    std::string out;
    if (const auto* text = hit.token.as_text()) {
        out = std::string(text->view());
    } else {
        const auto parts = hit.token.as_list()->parts();
        out = "[";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) out += '|';
            out += parts[i];
        }
        out += ']';
    }
    return out + " rest=" + std::string(hit.remainder);
}

struct MatchCase {
    const char* pattern;
    const char* input;
    const char* expected;
};

class MhchemMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(MhchemMatch, TokenAndRemainder) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(match(c.pattern, c.input), c.expected) << c.pattern << " on " << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, MhchemMatch,
    testing::Values(
        // Groups count their braces.
        MatchCase{"{...}", "{a{b}c}d", "{a{b}c} rest=d"},
        MatchCase{"{(...)}", "{a{b}c}d", "a{b}c rest=d"}, MatchCase{"{...}", "{abc", "none"},
        MatchCase{"$...$", "$a}b$", "error: extra close brace or missing open brace"},
        MatchCase{"$...$", "$", "none"},
        MatchCase{"\\frac{(...)}", "\\frac{1}{2}x", "[1|2] rest=x"},
        MatchCase{"\\frac{(...)}", "\\frac{1}x", "none"},
        MatchCase{"\\x{}{}", "\\overset{a}{b}c", "\\overset{a}{b} rest=c"},
        MatchCase{"\\color(...){(...)}2", "\\color\\red{x}", "[\\red|x] rest="},
        MatchCase{"\\underbrace{(...)}", "\\underbrace{a}_{b}c", "[a|b] rest=c"},
        // The other hand-written matchers.
        MatchCase{"state of aggregation $", "(aq) + B", "(aq) rest= + B"},
        MatchCase{"state of aggregation $", "(aq)B", "none"},
        MatchCase{"state of aggregation $", "($a$)", "($a$) rest="},
        MatchCase{"formula$", "(aq)", "none"}, MatchCase{"formula$", "x y", "x y rest="},
        MatchCase{"formula$", "eq", "none"},  // a word is no formula part
        MatchCase{"formula$", "n-1", "n-1 rest="}, MatchCase{"formula$", "x}", "none"},
        MatchCase{"formula$", "2", "none"}, MatchCase{"formula$", "(2)a, 1.b", "(2)a, 1.b rest="},
        MatchCase{"formula$", "2+x", "2+x rest="}, MatchCase{"formula$", "2A", "none"},
        MatchCase{"amount", "2 H2", "2 rest= H2"}, MatchCase{"amount", "$n$ H", "$n$ rest= H"},
        MatchCase{"amount", "$n", "none"},
        MatchCase{"(-)(9.,9)(e)(99)", "1.2e3", "[|1.2||e||3] rest="},
        MatchCase{"(-)(9.,9)(e)(99)", "+-1.5 x 10^{-3}m", "[+-|1.5|| x 10^|x|{-3}] rest=m"},
        MatchCase{"(-)(9.,9)(e)(99)", "m", "none"},
        MatchCase{"(-)(9)^(-9)", "10^-3", "[|10|-3] rest="},
        // Table expressions: group 1 when it took part, both groups as a list, else the whole.
        MatchCase{"^a", "^2+", "2 rest=+"}, MatchCase{"->", "<=>> B", "<=>> rest= B"},
        MatchCase{"->", "\u27F6B", "\u27F6 rest=B"},
        MatchCase{"letters", "\u03B1\u03B2c1", "\u03B1\u03B2c rest=1"},
        MatchCase{"/", " / s", "/ rest=s"}, MatchCase{"...", "....", "none"},
        MatchCase{"empty", "", " rest="},
        MatchCase{"nope", "x", "error: mhchem: mhchem bug P: unknown pattern (nope)"}));

TEST(MhchemMatch, BacktrackingPastTheStepLimitIsNoMatch) {
    // Nested repetition on a long run that cannot end the match: exponential backtracking,
    // cut off by the step limit and reported as no match.
    const auto expression = regex::Regex::compile("^(?:a+)+$");
    ASSERT_TRUE(expression);
    const std::string hostile = std::string(64, 'a') + "!";
    EXPECT_FALSE(expression->search(hostile));
    EXPECT_TRUE(expression->search(std::string(64, 'a')));
    // The same limit holds where a matcher tests a delimiter.
    EXPECT_FALSE(patterns::prefix_len(hostile, &*expression));
}

TEST(MhchemMatch, JavaScriptEscapesBecomePcreEscapes) {
    EXPECT_EQ(regex::from_javascript_syntax(R"(^[\u03B1-\u03C9]\\u0041\.)"),
              R"(^[\x{03B1}-\x{03C9}]\\u0041\.)");
}

}  // namespace mhchem_patterns_test
