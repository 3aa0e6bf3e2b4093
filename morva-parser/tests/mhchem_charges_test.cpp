// The chemistry engine's charges: added up while the work runs and charged once at its end,
// and refused, when the budget is short, exactly where charging piece by piece refuses.

#include <gtest/gtest.h>

#include <string>

#include "morva-parser/src/mhchem/charges.hpp"

namespace mhchem_charges_test {

using morva_parser::expansion_budget::Cost;
using morva_parser::expansion_budget::ExpansionBudget;
using morva_parser::mhchem::Charges;
using morva_parser::mhchem::error::Result;

// A budget with only `bytes` bytes left.
ExpansionBudget short_of_bytes(std::uint64_t bytes) {
    ExpansionBudget budget;
    EXPECT_TRUE(budget.charge(Cost{0, budget.limits().bytes - bytes, 0}, "test"));
    return budget;
}

// Three charges at two sites, then a list of nodes; the first refusal's message, or "ok".
Result<std::string> charge_some(Charges& charges) {
    for (const Cost& cost : {Cost{0, 3, 0}, Cost{0, 3, 0}, Cost{0, 2, 1}, Cost{0, 0, 1}}) {
        const std::string_view site = cost.nodes ? "mhchem object member" : "text append";
        MHCHEM_TRY_STATUS(charges.charge(cost, site));
    }
    MHCHEM_TRY_STATUS(charges.charge_bytes(1, 4, "text append"));
    return std::string("ok");
}

std::string outcome(const Result<std::string>& result) {
    return result ? *result : result.error().display();
}

TEST(MhchemCharges, ATallyIsChargedOnceWhenTheWorkIsDone) {
    const ExpansionBudget budget;
    Charges charges(budget);
    const Cost before = budget.used();
    int runs = 0;
    const auto result = charges.on_tally([&]() -> Result<std::string> {
        ++runs;
        auto charged = charge_some(charges);
        EXPECT_EQ(budget.used(), before);  // nothing charged yet
        return charged;
    });
    EXPECT_EQ(outcome(result), "ok");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(budget.used().bytes, before.bytes + 12);
    EXPECT_EQ(budget.used().nodes, before.nodes + 2);

    // Outside a tally every charge goes straight to the budget.
    EXPECT_TRUE(charges.charge(Cost{0, 5, 0}, "text copy"));
    EXPECT_EQ(budget.used().bytes, before.bytes + 17);
}

TEST(MhchemCharges, ARefusalIsTheOneSingleChargesMeet) {
    for (std::uint64_t room = 0; room <= 12; ++room) {
        const ExpansionBudget one_by_one = short_of_bytes(room);
        Charges direct(one_by_one);
        const std::string expected = outcome(charge_some(direct));

        const ExpansionBudget tallied = short_of_bytes(room);
        Charges charges(tallied);
        int runs = 0;
        const auto result = charges.on_tally([&]() -> Result<std::string> {
            ++runs;
            return charge_some(charges);
        });
        EXPECT_EQ(outcome(result), expected) << room << " bytes left";
        EXPECT_EQ(tallied.used(), one_by_one.used()) << room << " bytes left";
        EXPECT_EQ(runs, room < 12 ? 2 : 1) << room << " bytes left";
    }
}

TEST(MhchemCharges, AnEarlierRefusalComesBeforeALaterError) {
    const ExpansionBudget budget = short_of_bytes(2);
    Charges charges(budget);
    const auto result = charges.on_tally([&]() -> Result<std::string> {
        MHCHEM_TRY_STATUS(charges.charge(Cost{0, 3, 0}, "text append"));
        return morva_parser::mhchem::error::fail("Unknown bond");
    });
    EXPECT_TRUE(outcome(result).starts_with(
        "mhchem: Macro expansion resource limit exceeded at text append: "))
        << outcome(result);

    // Without the refusal the error stands, and what was charged before it is kept.
    const ExpansionBudget roomy;
    Charges enough(roomy);
    const auto failed = enough.on_tally([&]() -> Result<std::string> {
        MHCHEM_TRY_STATUS(enough.charge(Cost{0, 3, 0}, "text append"));
        return morva_parser::mhchem::error::fail("Unknown bond");
    });
    EXPECT_EQ(outcome(failed), "mhchem: Unknown bond");
    EXPECT_EQ(roomy.used().bytes, 3u);
}

}  // namespace mhchem_charges_test
