// The chemistry engine's charges: written down in a batch and settled with one charge, and
// refused, when the budget is short, exactly where charging piece by piece refuses.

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

// Three pieces at two sites, then a list of nodes; the first refusal's message, or "ok".
Result<std::string> charge_pieces(Charges& charges) {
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

TEST(MhchemCharges, ABatchIsSettledWithOneChargeOfItsSum) {
    const ExpansionBudget budget;
    Charges charges(budget);
    const Cost before = budget.used();
    const auto result = charges.batched([&]() -> Result<std::string> {
        auto pieces = charge_pieces(charges);
        EXPECT_EQ(budget.used(), before);  // nothing settled yet
        return pieces;
    });
    EXPECT_EQ(outcome(result), "ok");
    EXPECT_EQ(budget.used().bytes, before.bytes + 12);
    EXPECT_EQ(budget.used().nodes, before.nodes + 2);

    // Outside a batch every charge goes straight to the budget.
    EXPECT_TRUE(charges.charge(Cost{0, 5, 0}, "text copy"));
    EXPECT_EQ(budget.used().bytes, before.bytes + 17);
}

TEST(MhchemCharges, ARefusedBatchRefusesWhereSingleChargesWould) {
    for (std::uint64_t room = 0; room <= 12; ++room) {
        const ExpansionBudget one_by_one = short_of_bytes(room);
        Charges direct(one_by_one);
        const std::string expected = outcome(charge_pieces(direct));

        const ExpansionBudget batched_budget = short_of_bytes(room);
        Charges batched(batched_budget);
        const auto result =
            batched.batched([&]() -> Result<std::string> { return charge_pieces(batched); });
        EXPECT_EQ(outcome(result), expected) << room << " bytes left";
        EXPECT_EQ(batched_budget.used(), one_by_one.used()) << room << " bytes left";
    }
}

TEST(MhchemCharges, AnEarlierRefusalComesBeforeALaterError) {
    const ExpansionBudget budget = short_of_bytes(2);
    Charges charges(budget);
    const auto result = charges.batched([&]() -> Result<std::string> {
        MHCHEM_TRY_STATUS(charges.charge(Cost{0, 3, 0}, "text append"));
        return morva_parser::mhchem::error::fail("Unknown bond");
    });
    EXPECT_TRUE(outcome(result).starts_with(
        "mhchem: Macro expansion resource limit exceeded at text append: "))
        << outcome(result);
}

TEST(MhchemCharges, ALargeChargeIsSettledBeforeTheCallerGoesOn) {
    const ExpansionBudget budget;
    Charges charges(budget);
    const auto result = charges.batched([&]() -> Result<std::string> {
        MHCHEM_TRY_STATUS(charges.charge(Cost{0, 1, 0}, "text append"));
        const std::uint64_t large = 1 << 20;
        MHCHEM_TRY_STATUS(charges.charge(Cost{0, large, 0}, "text copy"));
        EXPECT_EQ(budget.used().bytes, large + 1);
        // And one the budget cannot take is refused at once.
        EXPECT_FALSE(charges.charge(Cost{0, budget.limits().bytes, 0}, "text copy"));
        return std::string("ok");
    });
    EXPECT_EQ(outcome(result), "ok");
}

}  // namespace mhchem_charges_test
