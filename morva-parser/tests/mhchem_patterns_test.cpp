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
std::string rendered(const patterns::MatchResult& result) {
    if (!result) return "error: " + result.error().display();
    if (!*result) return "none";
    const patterns::PatternHit& hit = **result;
    std::string out;
    if (const auto* text = hit.token.as_text()) {
        out = std::string(text->view());
    } else {
        const auto texts = hit.token.as_list()->texts();
        out = "[";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) out += '|';
            out += texts[i];
        }
        out += ']';
    }
    return out + " rest=" + std::string(hit.remainder);
}

std::string match(std::string_view pattern, std::string_view input) {
    return rendered(
        patterns::match_pattern(data::MHCHEM_DATA.get(), pattern, input, ExpansionBudget()));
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

// Numbers as the number expressions read them, group by group, each group also in the shapes
// that almost match; and the same past the engine's first window and beside texts beyond ASCII.
std::vector<std::string> number_subjects() {
    const std::vector<std::vector<std::string>> groups = {
        {"", "+", "-", "+-", "+/-", "\\pm", "\\pm ", "\\pm\t", "\\pm\u00A0"},
        {"", "1", "12", "1.5", ".5", "1,5", ",5", "1.", "1,", "."},
        {"", "(1)", "(.5)", "(1,5)", "()", "(1", "(1.)", "(,5)"},
        {"",           "e",     "E",     "e3",      "e-3",     "e+",          "E{3}",
         "e{-3}",      "e{3",   "x10^3", " x 10^3", "*10^{3}", "\\times10^2", " \\times 10^-2",
         "\u00D710^3", "x 10^", "10^3",  "^3",      "^{-3}",   "^-",          "^{3",
         "\v*\f10^\r"},
        {"", " m", "^2", ")", "\u00A0"},
    };
    std::vector<std::string> out = {""};
    for (const std::vector<std::string>& choices : groups) {
        std::vector<std::string> longer;
        for (const std::string& head : out) {
            for (const std::string& choice : choices) longer.push_back(head + choice);
        }
        out = std::move(longer);
    }
    const std::size_t made = out.size();
    for (std::size_t i = 0; i < made; i += 97) {
        out.push_back(out[i] + std::string(40, ' ') + "m");
        out.push_back(std::string(30, '1') + out[i]);
    }
    return out;
}

TEST(MhchemMatch, NumberExpressionsReadByCodeAnswerAsTheEngineDoes) {
    const std::vector<std::string> subjects = number_subjects();
    for (const auto& [name, which] :
         {std::pair{"(-)(9)^(-9)", data::HandWritten::NegativePower},
          std::pair{"(-)(9.,9)(e)(99)", data::HandWritten::Scientific}}) {
        for (const std::string& subject : subjects) {
            Charges by_code{ExpansionBudget()};
            Charges by_engine{ExpansionBudget()};
            const auto code_result =
                patterns::match_pattern(data::MHCHEM_DATA.get(), name, subject, by_code);
            const auto engine_result = patterns::match_number_by_engine(which, subject, by_engine);
            ASSERT_EQ(rendered(code_result), rendered(engine_result))
                << name << " on " << testing::PrintToString(subject);
            ASSERT_EQ(*by_code.lookahead(), *by_engine.lookahead())
                << name << " on " << testing::PrintToString(subject);
        }
    }
}

TEST(MhchemMatch, JavaScriptEscapesBecomePcreEscapes) {
    EXPECT_EQ(regex::from_javascript_syntax(R"(^[\u03B1-\u03C9]\\u0041\.)"),
              R"(^[\x{03B1}-\x{03C9}]\\u0041\.)");
}

}  // namespace mhchem_patterns_test
