// Huge and hostile formulas end with their limit's error as soon as the limit is certain: the
// parser's count of listed nodes against the tree's weight limit, the chemistry engine's machine
// steps, and the bytes its patterns look at far ahead. None of this may refuse a formula that
// the final checks accept. How long they take is measured in bench/bench_parse.cpp.

#include <gtest/gtest.h>

#include <string>

#include "morva-parser/src/mhchem/mhchem.hpp"
#include "morva-parser/tests/frontend_test_support.hpp"

namespace resource_limits_test {

using morva_parser::expansion_budget::ExpansionBudget;
using morva_parser::expansion_budget::kMachineStepLimit;

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// x and `count` primes. Appended, not written "x" + repeated("'", count): g++ 12 at -O3 warns
// falsely on that insertion at the front of a long string (-Wstringop-overflow, giving a bound
// past the largest object) when each test source is compiled on its own.
std::string primed_x(std::size_t count) {
    std::string out = "x";
    out.append(count, '\'');
    return out;
}

std::string error_of(const std::string& tex) {
    const auto result = morva_parser::parser::parse(tex);
    return result ? "parsed" : result.error().message;
}

constexpr std::string_view kStepLimit =
    "mhchem: state-machine step limit exceeded (100000 steps per formula)";

struct HugeFormula {
    const char* name;
    std::string tex;
    std::string error_start;
};

TEST(ResourceLimits, HugeFormulasEndWithTheirLimitsError) {
    const HugeFormula cases[] = {
        {"900 KB of units", "\\pu{" + repeated("1.2e3 kJ mol-1 ", 60'000) + "}",
         "\\pu: " + std::string(kStepLimit)},
        {"1 MiB of sums", repeated("x+", 1 << 19), "Layout resource limit exceeded"},
        {"1 MB of a reaction", "\\ce{" + repeated("H2O + ", 166'666) + "}",
         "\\ce: mhchem: Macro expansion resource limit exceeded at mhchem object member: "},
    };
    for (const HugeFormula& c : cases) {
        EXPECT_TRUE(error_of(c.tex).starts_with(c.error_start))
            << c.name << ": " << error_of(c.tex).substr(0, 200);
    }
}

TEST(ResourceLimits, ListedNodesTripOnlyWhereTheTreeWouldFail) {
    // At the limit every form passes; one node more fails. Primes (each weighs the six
    // characters of its "\\prime"), ligatures (which keep their characters' weight) and
    // diagram rows are counted as they are read.
    const std::size_t limit = morva_parser::stack_safety::kMaxTreeWeight;
    struct Form {
        std::string fits;
        std::string one_more;
    };
    const Form forms[] = {
        {repeated("x", limit), repeated("x", limit + 1)},
        {primed_x((limit - 3) / 6), primed_x((limit - 3) / 6 + 1)},
        {"\\text{" + repeated("-", limit - 1) + "}", "\\text{" + repeated("-", limit) + "}"},
    };
    for (const Form& form : forms) {
        EXPECT_EQ(error_of(form.fits), "parsed") << form.fits.substr(0, 20);
        EXPECT_EQ(error_of(form.one_more), "Layout resource limit exceeded")
            << form.one_more.substr(0, 20);
    }
    // The count is taken as the symbols are read, so the parse stops at the limit before it
    // reaches a later fault.
    EXPECT_EQ(error_of(repeated("x", limit + 1) + "\\undefinedmacro"),
              "Layout resource limit exceeded");
    const std::string rows = "\\begin{CD}" + repeated("A\\\\", 70'000) + "\\end{CD}";
    EXPECT_EQ(error_of(rows), "Layout resource limit exceeded");
    EXPECT_EQ(error_of("\\begin{CD}" + repeated("A\\\\", 1'000) + "\\end{CD}"), "parsed");
}

TEST(ResourceLimits, LigaturesFormInLongTexts) {
    // The texts of the ordinals, in order: runs of hyphens and pairs of quotes merge, a hyphen
    // before a quote does not.
    const auto texts = [](const std::string& tex) {
        const std::string json = frontend_test::parse_json(tex);
        std::string out;
        for (std::size_t at = json.find("\"text\":\""); at != std::string::npos;
             at = json.find("\"text\":\"", at + 1)) {
            const std::size_t start = at + 8;
            out += json.substr(start, json.find('"', start) - start) + " ";
        }
        return out;
    };
    EXPECT_EQ(texts("\\text{a---b--c``d''e-'f}"), "a --- b -- c `` d '' e - ' f ");
    EXPECT_EQ(texts("\\text{" + repeated("a--", 20'000) + "}"), repeated("a -- ", 20'000));
}

// The steps a conversion takes, read from the budget it ran on.
std::uint64_t steps_of(std::string_view text, std::string_view mode) {
    const ExpansionBudget budget;
    const auto tex = morva_parser::mhchem::chem_parse_str_with_resources(
        text, mode, morva_parser::stack_safety::make_depth_state(), budget);
    EXPECT_TRUE(tex) << tex.error().display();
    return budget.machine_steps();
}

TEST(ResourceLimits, MachineStepsAreCountedOverTheWholeParse) {
    const std::uint64_t one = steps_of("1 m", "pu");
    ASSERT_GT(one, 0u);
    // A quantity that takes some three fifths of the parse's steps converts alone, not twice.
    // A long unit takes steps letter by letter and builds next to nothing.
    const std::uint64_t per_thousand = steps_of("1 " + repeated("m", 1'000), "pu");
    const std::string units =
        "1 " + repeated("m", kMachineStepLimit * 3 / 5 * 1'000 / per_thousand);
    const std::uint64_t steps = steps_of(units, "pu");
    EXPECT_GT(steps, kMachineStepLimit / 2);
    EXPECT_LT(steps, kMachineStepLimit);
    EXPECT_EQ(error_of("\\pu{" + units + "}"), "parsed");
    EXPECT_EQ(error_of("\\pu{" + units + "}\\pu{" + units + "}"),
              "\\pu: " + std::string(kStepLimit));
}

TEST(ResourceLimits, LookingFarAheadCostsSteps) {
    // Every step tries a pattern that scans the whole rest for a brace that never comes.
    EXPECT_EQ(error_of("\\ce{" + repeated("\\color", 20'000) + "}"),
              "\\ce: " + std::string(kStepLimit));
    // Looking a little ahead costs nothing extra.
    EXPECT_EQ(steps_of("H2O", "ce"), steps_of("H2O", "ce"));
    const std::uint64_t short_name = steps_of("\\color{red}{A}", "ce");
    const std::uint64_t long_name = steps_of("\\color{" + repeated("r", 2'000) + "}{A}", "ce");
    EXPECT_GT(long_name, short_name);
}

}  // namespace resource_limits_test
