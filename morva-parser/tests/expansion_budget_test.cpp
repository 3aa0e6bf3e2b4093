/*
 * Tests the expansion budget, an account of tokens, bytes and nodes. charge() adds an amount only
 * when every component stays within its limit, and a refusal returns an error naming the site, the
 * amount used, the amount requested, the limits and the macro call count. The text, append and
 * format helpers charge the byte length of the text they produce. Copies of a budget share one
 * account, and Counter measures UTF-8 lengths without storing anything.
 */
#include "morva-parser/src/expansion_budget.hpp"

#include <gtest/gtest.h>

namespace {

using namespace morva_parser::expansion_budget;

// The limits exactly as every refusal message prints them, so whole messages can be compared.
constexpr const char* kLimits = "Cost { tokens: 100000, bytes: 8388608, nodes: 100000 }";

TEST(ExpansionBudget, LimitsAreInclusiveForEachComponent) {
    struct Case {
        Cost fill;
        Cost one_more;
        const char* requested;
    };
    // Each case fills one component to exactly its limit and then asks for one unit more of that
    // component. The fill passes, which shows the limit is inclusive, and the extra unit is
    // refused.
    const Case cases[] = {
        {{100'000, 0, 0}, {1, 0, 0}, "Some(Cost { tokens: 1, bytes: 0, nodes: 0 })"},
        {{0, 8'388'608, 0}, {0, 1, 0}, "Some(Cost { tokens: 0, bytes: 1, nodes: 0 })"},
        {{0, 0, 100'000}, {0, 0, 1}, "Some(Cost { tokens: 0, bytes: 0, nodes: 1 })"},
    };
    for (const Case& c : cases) {
        ExpansionBudget budget;
        ASSERT_TRUE(budget.charge(c.fill, "fill"));
        // A zero Cost succeeds even when a component sits exactly at its limit.
        EXPECT_TRUE(budget.charge(Cost{}, "nothing")) << "a zero charge passes a full account";
        const auto refused = budget.charge(c.one_more, "generated text lexer");
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message(),
                  "Macro expansion resource limit exceeded at generated text lexer: used=" +
                      debug_string(c.fill) + ", requested=" + c.requested + ", limits=" + kLimits +
                      ", macro_calls=0");
        EXPECT_EQ(budget.used(), c.fill) << "a refusal leaves the account unchanged";
    }
}

TEST(ExpansionBudget, AbsentAndOverflowingAmountsAreRefused) {
    ExpansionBudget budget;
    budget.set_macro_calls(7);
    // std::nullopt stands for an amount that could not be worked out. It is refused, printed as
    // "requested=None", and the message carries the macro call count of 7 set above.
    const auto absent = budget.charge(std::nullopt, "macro replacement");
    ASSERT_FALSE(absent);
    const morva_parser::error::ParseError error = absent.error();
    EXPECT_EQ(error.message,
              std::string("Macro expansion resource limit exceeded at macro replacement: used=Cost "
                          "{ tokens: 0, bytes: 0, nodes: 0 }, requested=None, limits=") +
                  kLimits + ", macro_calls=7");
    EXPECT_FALSE(error.loc);

    ASSERT_TRUE(budget.charge(Cost{0, 5, 0}, "x"));
    // Adding UINT64_MAX bytes to the 5 already used overflows. The charge is refused rather than
    // wrapped, so used stays at 5 bytes.
    EXPECT_FALSE(budget.charge(Cost{0, UINT64_MAX, 0}, "x"));
    EXPECT_EQ(budget.used(), (Cost{0, 5, 0}));
}

TEST(ExpansionBudget, CopiesShareOneAccount) {
    ExpansionBudget a;
    ExpansionBudget b = a;
    ASSERT_TRUE(b.charge(Cost{2, 3, 4}, "x"));
    EXPECT_EQ(a.used(), (Cost{2, 3, 4}));
}

TEST(ExpansionBudget, TextAppendAndFormatChargeTheirBytes) {
    ExpansionBudget budget;
    EXPECT_EQ(budget.text("").value(), "");
    std::string dest = "ab";
    ASSERT_TRUE(budget.append(dest, ""));
    EXPECT_EQ(budget.used(), Cost{}) << "empty texts charge nothing";

    EXPECT_EQ(budget.text("hello").value(), "hello");
    ASSERT_TRUE(budget.append(dest, "cd"));
    EXPECT_EQ(dest, "abcd");
    EXPECT_EQ(budget.format("\\@char{{{}}}", 65).value(), "\\@char{65}");
    EXPECT_EQ(budget.format("plain").value(), "plain");
    // The bytes come from 5 for "hello", 2 for "cd", 10 for "\@char{65}" and 5 for "plain". Each
    // helper charges the byte length of its own output.
    EXPECT_EQ(budget.used(), (Cost{0, 5 + 2 + 10 + 5, 0}));

    // Bytes are now filled to exactly the limit, so the one byte each helper asks for is refused.
    // Each refusal names its own site, and a refused append leaves dest unchanged.
    ASSERT_TRUE(budget.charge(Cost{0, 8'388'608 - budget.used().bytes, 0}, "fill"));
    const auto refused = budget.append(dest, "x");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().site, "text append");
    EXPECT_EQ(dest, "abcd");
    EXPECT_EQ(budget.text("y").error().site, "text copy");
    EXPECT_EQ(budget.format("{}", 1).error().site, "formatted text");
}

TEST(Counter, CountsUtf8Lengths) {
    Counter counter;
    EXPECT_TRUE(counter.write_str("ab"));
    EXPECT_TRUE(counter.write_char(U'a'));
    EXPECT_TRUE(counter.write_char(U'\u00E9'));
    EXPECT_TRUE(counter.write_char(U'\u20AC'));
    EXPECT_TRUE(counter.write_char(U'\U0001D400'));
    EXPECT_TRUE(counter.write_fmt("{}", 1234));
    // The UTF-8 lengths are "ab" 2, 'a' 1, é 2, € 3, U+1D400 4 and "1234" 4, a total of 16.
    EXPECT_EQ(counter.count(), 2u + 1 + 2 + 3 + 4 + 4);
}

}  // namespace
