// A conversion writes the nodes of its first run as they are made (see texify.hpp). Against the
// same conversion writing every node at the end, as its second run does: the same TeX or error,
// the same account and the same steps, also when the budget, the steps or the depth run out
// anywhere in the conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "morva-parser/src/mhchem/mhchem.hpp"

namespace mhchem_written_nodes_test {

using morva_parser::expansion_budget::Cost;
using morva_parser::expansion_budget::ExpansionBudget;
using morva_parser::expansion_budget::kDefaultLimits;
using morva_parser::expansion_budget::kMachineStepLimit;
using morva_parser::mhchem::Writing;
using morva_parser::stack_safety::DepthGuard;
using morva_parser::stack_safety::kDepthLimit;

// One conversion to run: the mode is passed as the mhchem mode ("ce" or "pu", as the tests' own
// mode check expects), and the text is the notation given to it.
struct Notation {
    const char* mode;
    const char* text;
};

// The chemistry of the fuzzing and benchmark corpora, and notations that fail or go deep.
const Notation kNotations[] = {
    {"ce", R"__(2H2 + O2 ->[\Delta] 2H2O(l))__"},
    {"ce", R"__(SO4^2-)__"},
    {"ce", R"__(^{227}_{90}Th+)__"},
    {"ce", R"__(A\bond{~-}B)__"},
    {"ce", R"__(Fe^{II}Fe^{III}2O4)__"},
    {"ce", R"__($a)__"},
    {"ce", R"__(\frac{1}{2}H2O)__"},
    {"ce", R"__(A <=>>[x][y] B)__"},
    {"ce", R"__(NaOH(aq,$\infty$))__"},
    {"ce", R"__(CuSO4 * 5H2O)__"},
    {"ce", R"__(H2O)__"},
    {"ce", R"__(Sb2O3)__"},
    {"ce", R"__([AgCl2]-)__"},
    {"ce", R"__(Hg^2+)__"},
    {"ce", R"__(Y^{99+})__"},
    {"ce", R"__(2H2O)__"},
    {"ce", R"__(0.5H2O)__"},
    {"ce", R"__(1/2H2O)__"},
    {"ce", R"__((NH4)2S)__"},
    {"ce", R"__(KCr(SO4)2*12H2O)__"},
    {"ce", R"__(H2O(l))__"},
    {"ce", R"__(NaCl(aq))__"},
    {"ce", R"__(CO2 ^)__"},
    {"ce", R"__(NH3 v)__"},
    {"ce", R"__(^{14}C)__"},
    {"ce", R"__(^{238}_{92}U)__"},
    {"ce", R"__(Fe^{II})__"},
    {"ce", R"__(Fe^{+III})__"},
    {"ce", R"__(NO_x)__"},
    {"ce", R"__(x Na(NH4)HPO4 ->[\Delta] (NaPO3)_x + x NH3 ^ + x H2O)__"},
    {"ce", R"__(A <=> B)__"},
    {"ce", R"__(A <--> B)__"},
    {"ce", R"__(A <=>> B)__"},
    {"ce", R"__(A <<=> B)__"},
    {"ce", R"__(A ->[H2O][text below] B)__"},
    {"ce", R"__(A -> B ->[\text{x}] C)__"},
    {"ce", R"__($K = \frac{[\ce{Hg^2+}][\ce{Hg}]}{[\ce{Hg2^2+}]}$)__"},
    {"ce", R"__(CH4 + 2 $\left( \ce{O2 + 79/21 N2} \right)$)__"},
    {"ce", R"__(H^+ + OH^- <=>C H2O)__"},
    {"ce", R"__(A-B=C#D)__"},
    {"ce", R"__(A\bond{~}B\bond{~-}C\bond{...}D\bond{->}E)__"},
    {"ce", R"__(C6H5-CHO)__"},
    {"ce", R"__(CH3CH=CH2)__"},
    {"ce",
     R"__(Zn^2+ <=>[+ 2OH-][+ 2H+] $\underset{\text{amphoteres Hydroxid}}{\ce{Zn(OH)2 v}}$)__"},
    {"ce", R"__($\alpha$-Glucose)__"},
    {"ce", R"__(\alpha-Glucose)__"},
    {"ce", R"__(Cr^{3+} + 4 OH- -> [Cr(OH)4]-)__"},
    {"ce", R"__(SO4^{2-} + Ba^{2+} -> BaSO4 v)__"},
    {"ce", R"__(Ca^{2+} + CO3^{2-} -> CaCO3 v)__"},
    {"ce", R"__(e^-)__"},
    {"ce", R"__(p^+)__"},
    {"ce", R"__(n^0)__"},
    {"ce", R"__(\gamma)__"},
    {"ce", R"__(2H2 + O2 ->T[\text{spark}] 2H2O)__"},
    {"ce", R"__(A ->C[x] B)__"},
    {"ce", R"__(A ->M B)__"},
    {"ce", R"__(\frac{1}{2}O2)__"},
    {"ce", R"__(\color{red}{A})__"},
    {"ce", R"__(\overset{a}{b})__"},
    {"ce", R"__(\underset{c}{d})__"},
    {"ce", R"__(\underbrace{e}_{f})__"},
    {"ce", R"__(K_{eq})__"},
    {"ce", R"__(pH)__"},
    {"ce", R"__(1s^2 2s^2 2p^6)__"},
    {"ce", R"__(x_{(s)})__"},
    {"ce", R"__(CH3-CH2-OH)__"},
    {"ce", R"__(A + B -> C + D $\Delta H = -57\,\text{kJ}$)__"},
    {"ce", R"__(\mu-Cl)__"},
    {"ce", R"__([Cu(NH3)4]^2+)__"},
    {"pu", R"__(1.5e3 m/s)__"},
    {"pu", R"__(12345.67891 kJ//mol)__"},
    {"pu", R"__(1.2(3)e-4 kg)__"},
    {"pu", R"__(20 ^oC)__"},
    {"pu", R"__(+-10^{-3} m)__"},
    {"pu", R"__(123 kJ)__"},
    {"pu", R"__(123 mm2)__"},
    {"pu", R"__(123 J s)__"},
    {"pu", R"__(123 J*s)__"},
    {"pu", R"__(123 kJ/mol)__"},
    {"pu", R"__(123 kJ//mol)__"},
    {"pu", R"__(123 kJ mol-1)__"},
    {"pu", R"__(123 kJ*mol-1)__"},
    {"pu", R"__(1.2e3 kJ)__"},
    {"pu", R"__(1,2e3 kJ)__"},
    {"pu", R"__(1.2E3 kJ)__"},
    {"pu", R"__(1.2x10^3 kJ)__"},
    {"pu", R"__(1.2\times10^3 kJ)__"},
    {"pu", R"__(1.2(3) m)__"},
    {"pu", R"__(12345,6789 s)__"},
    {"pu", R"__(-12.5 ^oC)__"},
    {"pu",
     "25 \xc2\xb0"
     "C"},
    {"pu", R"__(298.15 K)__"},
    {"pu", R"__(1/2)__"},
    {"pu", R"__(10^{-3} s)__"},
    {"pu", R"__(+-0.5 mg)__"},
    {"pu", R"__(+/-2 cm)__"},
    {"pu", R"__(5 \mu m)__"},
    {"pu", R"__(3 {m/s})__"},
    {"pu", R"__({kg})__"},
    {"pu", R"__(1.0 kg m s-2)__"},
    {"pu", R"__(6.022e23 mol^{-1})__"},
    {"ce", R"__(CO2 + H2O -> H2CO3)__"},
    {"ce", R"__(2H2 + O2 <=> 2H2O)__"},
    {"ce", R"__(2Na(s) + 2H2O(l) + CO2(g) + CaCl2(aq) + Fe^{3+} ->[H2O] 2NaOH(aq) + H2(g) +)__"},
    {"ce", R"__(CH4 + 2O2 -> CO2 + 2H2O)__"},
    {"ce", R"__(N2 + 3H2 <=> 2NH3)__"},
    {"ce", R"__(Fe^3+)__"},
    {"ce", R"__(H+ + OH- -> H2O)__"},
    {"ce", R"__(H+)__"},
    {"ce", R"__(A-)__"},
    {"ce", R"__(HA)__"},
    {"ce", R"__(CaCO3 ->[\Delta] CaO + CO2 ^)__"},
    {"ce", R"__(Cu^2+ + 2e- -> Cu)__"},
    {"pu", R"__(6.022e23 mol^-1)__"},
    {"ce", R"__(C6H12O6 + 6O2 -> 6CO2 + 6H2O)__"},
    {"ce", R"__(AgNO3 + NaCl -> AgCl v + NaNO3)__"},
    {"ce", R"__(^{14}_{6}C -> ^{14}_{7}N + e-)__"},
    {"ce", R"__(CH3COOH <=> CH3COO- + H+)__"},
    {"ce", R"__(A)__"},
    {"ce", R"__(B)__"},
    {"ce", R"__(H2SO4)__"},
    {"pu", R"__(98.08 g/mol)__"},
    {"ce", R"__(NH3)__"},
    {"ce", R"__(N2)__"},
    {"ce", R"__(H2)__"},
    {"ce", R"__(Fe2O3(s) + 2Al(s) ->[\Delta] 2Fe(l) + Al2O3(s))__"},
    {"pu", R"__(-851.5 kJ mol^-1)__"},
    {"ce", R"__(6CO2(g) + 6H2O(l) ->[h\nu][\text{chlorophyll}] C6H12O6(aq) + 6O2(g))__"},
    {"ce", R"__(2MnO4^- + 5H2C2O4 + 6H+ -> 2Mn^2+ + 10CO2 ^ + 8H2O)__"},
    {"ce", R"__(Zn(s) -> Zn^2+(aq) + 2e-)__"},
    {"ce", R"__(Cu^2+(aq) + 2e- -> Cu(s))__"},
    {"ce", R"__(Zn(s) + Cu^2+(aq) -> Zn^2+(aq) + Cu(s))__"},
    {"pu", R"__(1.10 V)__"},
    {"ce", R"__(CH3COOH(aq) + H2O(l) <=> CH3COO^-(aq) + H3O+(aq))__"},
    {"ce", R"__(CH3COO-)__"},
    {"ce", R"__(CH3COOH)__"},
    {"ce",
     "4NH3 + 5O2 &->[\\ce{Pt}, \\pu{800 \xc2\xb0"
     "C}] 4NO + 6H2O"},
    {"ce", R"__(Pt)__"},
    {"pu",
     "800 \xc2\xb0"
     "C"},
    {"ce", R"__(2NO + O2 &-> 2NO2)__"},
    {"ce", R"__(3NO2 + H2O &-> 2HNO3 + NO)__"},
    {"ce", R"__(aA + bB <=> cC + dD)__"},
    {"ce", R"__(C)__"},
    {"ce", R"__(D)__"},
    {"ce", R"__(Ba^2+(aq) + SO4^2-(aq) -> BaSO4(s) v)__"},
    {"ce", R"__(Ba^2+)__"},
    {"pu", R"__(1.1e-10)__"},
    {"ce", R"__(^{235}_{92}U + ^{1}_{0}n -> ^{141}_{56}Ba + ^{92}_{36}Kr + 3^{1}_{0}n)__"},
    {"pu", R"__(202.5 MeV)__"},
    {"ce", R"__([Fe(H2O)6]^3+ + SCN- <=> [Fe(SCN)(H2O)5]^2+ + H2O)__"},
    {"ce", R"__(FeSCN^2+)__"},
    {"ce", R"__(SCN-)__"},
    {"ce", R"__(A &-> P)__"},
    {"ce",
     "2SO2(g) + O2(g) <=>>[\\ce{V2O5}][\\pu{450 \xc2\xb0"
     "C}] 2SO3(g)"},
    {"ce", R"__(V2O5)__"},
    {"pu",
     "450 \xc2\xb0"
     "C"},
    {"pu", R"__(-198 kJ)__"},
    {"ce", R"__(SO3 + H2SO4 -> H2S2O7)__"},
    {"ce", R"__(2NaCl(aq) + 2H2O(l) ->[\text{electrolysis}] 2NaOH(aq) + H2(g) ^ + Cl2(g) ^)__"},
    {"ce", R"__(Cl2 &->[h\nu] 2Cl^.)__"},
    {"ce", R"__(Cl^. + CH4 &-> HCl + CH3^.)__"},
    {"ce", R"__(CH3^. + Cl2 &-> CH3Cl + Cl^.)__"},
    {"pu", R"__(101325 Pa)__"},
    {"pu", R"__(0.0224 m^3)__"},
    {"pu", R"__(8.314 J K^-1 mol^-1)__"},
    {"pu", R"__(273.15 K)__"},
    {"pu", R"__(1.00 mol)__"},
    {"ce", R"__(H2O(g))__"},
    {"ce", R"__(H2O(s))__"},
    {"ce", R"__(2H2(g) + O2(g) -> 2H2O(l))__"},
    {"pu", R"__(-571.6 kJ mol^-1)__"},
    {"pu", R"__(-326.7 J K^-1 mol^-1)__"},
    {"ce", R"__(A & B)__"},
    {"ce", R"__(A \\ B)__"},
    {"ce", "H2O\xff"},
    {"ce",
     "A\xe2\x88\x92"
     "B"},
    {"ce",
     "  H2O \x09"
     ""},
    {"ce", R"__()__"},
    {"pu", R"__()__"},
    {"pu",
     "20 \xc2\xb0"
     "C"},
    {"pu",
     "5 \xc2\xb5"
     "m"},
    {"ce",
     "A\x0d"
     "B"},
    {"ce", R"__(A ->[{x] B)__"},
    {"ce", R"__(A <=>[] B)__"},
    {"ce",
     R"__({{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{H2O}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}})__"},
    {"ce",
     R"__(\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{H2O + H2O}}}}}}}}}}}}}}}}}}}}}}}}}}}}})__"},
    {"ce",
     R"__(\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{\ce{H2O + H2O}}}}}}}}}}}}}}}}}}}}}}}}}}}}}})__"},
    {"ce",
     R"__(H2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2OH2O)__"},
    {"pu", R"__(1.2(3)e-4 kg m s-2 / mol K)__"},
    {"ce", R"__(Fe^{0}, Fe^{+II}, Fe^{III})__"},
    {"ce", R"__(\mathrm{A} + \text{B} + {C})__"},
    {"ce", R"__(A ->[\ce{B}][\pu{3 K}] C)__"},
    {"ce", R"__(O-, O^-, O^{-}, O^{--})__"},
    {"ce", R"__(\color{red}{Na+} + \color{blue}{Cl-})__"},
    {"ce", R"__(n-C4H10 <=> i-C4H10)__"},
    {"ce", R"__(x\,\;\quad y)__"},
};

// How much of the account, the steps and the depth a conversion finds already used.
struct Spent {
    // Charged to the budget before the conversion starts, so the conversion sees this much of the
    // account already used; the fields follow Cost's order of tokens, bytes, nodes.
    Cost cost;
    // Machine steps taken before the conversion, leaving kMachineStepLimit minus this for it.
    std::uint64_t steps = 0;
    // Depth levels entered and held before the conversion, so it starts that many levels down.
    std::uint64_t levels = 0;
};

// What the two writings must agree on; the TeX and the error share one string, so a success in one
// writing and a failure in the other still compare unequal.
struct Outcome {
    std::string text;  // the TeX, or the error's display
    // The budget's used cost after the conversion, including what was charged beforehand as spent.
    Cost used;
    // The budget's machine steps after the conversion, again counting the steps taken beforehand.
    std::uint64_t steps = 0;
};

// Builds a fresh budget and depth state, uses up what spent asks for, converts with the chosen
// writing and reads the account back; both writings of one case go through this same setup, so any
// difference comes from the writing alone.
Outcome convert(const Notation& n, const Spent& spent, Writing writing) {
    ExpansionBudget budget;
    // Spent values never go past the default limits (squeezes subtracts room from them), so these
    // charges are expected to succeed; EXPECT rather than ASSERT reports a failure and lets the
    // conversion still run.
    EXPECT_TRUE(budget.charge(spent.cost, "test"));
    EXPECT_TRUE(budget.take_machine_steps(spent.steps));
    const auto depth = morva_parser::stack_safety::make_depth_state();
    // The guards are kept in this vector until the function returns, so the levels they took stay
    // taken for the whole conversion.
    std::vector<DepthGuard> held;
    while (held.size() < spent.levels) held.push_back(std::move(*DepthGuard::enter(depth)));
    // The writing argument picks writing nodes as they are made (AsMade) or all at the end
    // (AtTheEnd); everything else is identical between the two calls.
    const auto tex =
        morva_parser::mhchem::chem_parse_str_with_resources(n.text, n.mode, depth, budget, writing);
    // The text is built as the test support's tex helper builds it, with "error: " before the
    // display on failure, and the account and steps are read after the conversion finishes.
    return Outcome{tex ? *tex : "error: " + tex.error().display(), budget.used(),
                   budget.machine_steps()};
}

// Flattens an outcome into one string so one EXPECT_EQ checks text, all three cost fields and the
// steps together and prints them all on a mismatch, e.g. "{A} used 5/40/3 steps 12" for
// tokens/bytes/nodes and steps.
std::string describe(const Outcome& o) {
    return o.text + " used " + std::to_string(o.used.tokens) + "/" + std::to_string(o.used.bytes) +
           "/" + std::to_string(o.used.nodes) + " steps " + std::to_string(o.steps);
}

// Account and steps left with no room, a little, about half or all but the last of what the
// conversion takes; depth with the last levels taken.
std::vector<Spent> squeezes(const Outcome& free) {
    // The first case spends nothing, so every notation is also compared with the whole budget
    // free.
    std::vector<Spent> all{Spent{}};
    // Rooms for a need of 10 are 0, 1, 2, 5 and 9; the min keeps a need of 0 from wrapping below
    // zero, giving 0, 1, 0, 0, 0, where repeated rooms only repeat a case.
    const auto rooms = [](std::uint64_t need) {
        return std::vector<std::uint64_t>{0, 1, need / 4, need / 2,
                                          need - std::min<std::uint64_t>(need, 1)};
    };
    // Spending the limit minus the room leaves exactly that many bytes free, so the budget runs
    // out at a chosen point inside the conversion's own use.
    for (const std::uint64_t room : rooms(free.used.bytes)) {
        all.push_back(Spent{Cost{0, kDefaultLimits.bytes - room, 0}});
    }
    // The same squeeze on nodes, sized from what the unsqueezed run used.
    for (const std::uint64_t room : rooms(free.used.nodes)) {
        all.push_back(Spent{Cost{0, 0, kDefaultLimits.nodes - room}});
    }
    // Steps are squeezed against kMachineStepLimit with the account left untouched; the aggregate
    // sets steps and leaves levels at zero.
    for (const std::uint64_t room : rooms(free.steps)) {
        all.push_back(Spent{Cost{}, kMachineStepLimit - room});
    }
    // Five depth cases, from four levels short of the limit up to the limit itself, so nesting
    // fails at different depths in the notations that nest.
    for (std::uint64_t levels = kDepthLimit - 4; levels <= kDepthLimit; ++levels) {
        all.push_back(Spent{Cost{}, 0, levels});
    }
    return all;
}

// For every notation, the unsqueezed run at the end sizes the squeezes, and under each squeeze
// both writings must give the same description.
TEST(MhchemWrittenNodes, WritingAsMadeChangesNothing) {
    for (const Notation& n : kNotations) {
        // Sized with AtTheEnd, the writing that serves as the reference, and with nothing spent,
        // so the rooms reflect the conversion's full use.
        const Outcome free = convert(n, Spent{}, Writing::AtTheEnd);
        for (const Spent& spent : squeezes(free)) {
            // Both sides run under the same squeeze; the message names the notation and what was
            // spent, since the description alone does not show the squeeze.
            EXPECT_EQ(describe(convert(n, spent, Writing::AsMade)),
                      describe(convert(n, spent, Writing::AtTheEnd)))
                << n.mode << "{" << n.text << "} with " << spent.cost.bytes << " bytes, "
                << spent.cost.nodes << " nodes, " << spent.steps << " steps and " << spent.levels
                << " levels spent";
        }
    }
}

}  // namespace mhchem_written_nodes_test
