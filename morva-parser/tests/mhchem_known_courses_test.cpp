// The runs made without trying transitions (known_courses.hpp) against the same runs made
// transition by transition: the same nodes, account, steps and outcome, also when the budget,
// the steps or the depth run out at any point of the run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva-parser/src/mhchem/engine.hpp"

namespace mhchem_known_courses_test {

using morva_parser::expansion_budget::Cost;
using morva_parser::expansion_budget::ExpansionBudget;
using morva_parser::expansion_budget::kDefaultLimits;
using morva_parser::expansion_budget::kMachineStepLimit;
using morva_parser::mhchem::Member;
using morva_parser::mhchem::Node;
using morva_parser::mhchem::NodeList;
using morva_parser::mhchem::RuntimeCtx;
using morva_parser::stack_safety::DepthGuard;
namespace data = morva_parser::mhchem::data;
namespace engine = morva_parser::mhchem::engine;

// Declared ahead because a node and a list describe each other: a member's value may itself be a
// list of nodes, which in turn holds nodes.
void describe(const NodeList& nodes, std::string& out);

// Turns one node into text so that the two runs can be compared with plain string equality. A node
// of type "x" with the single member a="1" gives <x a="1">, and a node holding the string H gives
// "H".
void describe(const Node& node, std::string& out) {
    // A node that carries a string is written as that quoted string alone. Its type and members
    // are then not read at all.
    if (const std::string* text = node.string()) {
        out += '"' + *text + '"';
        return;
    }
    // A node without a type is shown as "?". It still yields a comparable text, so an untyped node
    // on one side and a typed node on the other differ visibly.
    out += '<' + std::string(node.type().value_or("?"));
    // Members are written in the order the node keeps them, so two runs that build the same
    // members in another order do not compare equal.
    for (const Member& m : *node.members()) {
        out += ' ' + std::string(m.key) + '=';
        // A member's value is either a string, which is quoted like a string node, or a list of
        // nodes, which is described recursively with its own brackets.
        if (const auto* text = std::get_if<std::string>(&m.value)) {
            out += '"' + *text + '"';
        } else {
            describe(std::get<NodeList>(m.value), out);
        }
    }
    out += '>';
}

// Nodes in a list are written back to back with no separator. For example, the string nodes a and
// b give ["a""b"], and an empty list gives [].
void describe(const NodeList& nodes, std::string& out) {
    out += '[';
    for (const Node& node : nodes) describe(node, out);
    out += ']';
}

// How much of the account, the steps and the depth a run finds already used.
struct Spent {
    // Charged to the budget before the run, in the field order used below: the tests set the
    // second field to squeeze bytes and the third to squeeze nodes.
    Cost cost;
    // Machine steps taken before the run. With kMachineStepLimit - 5, the run has five steps left.
    std::uint64_t steps = 0;
    // Depth levels entered before the run. Each one is held as a DepthGuard until the run ends.
    std::uint64_t levels = 0;
};

// The nodes, the account and the steps after a run, and its error.
std::string outcome(std::string_view machine, std::string_view input, const Spent& spent,
                    bool known_courses) {
    // Every run builds a fresh context from the shared mhchem data, a new depth state and a new
    // budget. The known-course run and the transition run therefore start alike, and neither sees
    // what the other used.
    RuntimeCtx ctx{data::MHCHEM_DATA.get(), morva_parser::stack_safety::make_depth_state(),
                   ExpansionBudget()};
    // Pre-spending has to succeed, or the comparison would start from a broken state. The tests
    // only charge up to the default limit less 0 to 39, so this charge stays inside the limits.
    EXPECT_TRUE(ctx.budget.charge(spent.cost, "test"));
    // Same as the charge above, for machine steps: at most the step limit is taken before the run
    // starts.
    EXPECT_TRUE(ctx.budget.take_machine_steps(spent.steps));
    // The guards live in this vector until the function returns, so the depth they claim stays
    // taken for the whole run. spent.levels must stay within what enter accepts, because its
    // result is dereferenced directly.
    std::vector<DepthGuard> held;
    while (held.size() < spent.levels) held.push_back(std::move(*DepthGuard::enter(ctx.depth)));
    // Filled by the run, but written into the outcome only when the run succeeds.
    NodeList nodes;
    // go_machine_into takes a known course where there is one; the other runs the transitions.
    const auto status = known_courses
                            ? engine::go_machine_into(ctx, input, machine, nodes)
                            : engine::go_machine_by_transitions(ctx, input, machine, nodes);
    // The text starts with "ok " or with "error ", the error's display text and a space. Two runs
    // that fail with different errors therefore compare unequal, not just both as failures.
    std::string out = status ? "ok " : "error " + status.error().display() + " ";
    // Nodes are added only on success. Whatever a failed run left in the list stays out of the
    // comparison, and only its error and account count.
    if (status) describe(nodes, out);
    // The account and the step count are appended on success and on error alike, so both routes
    // must charge the same tokens, bytes, nodes and steps. What was pre-spent is the same on both
    // sides, so any difference comes from the run itself.
    const Cost used = ctx.budget.used();
    out += " used " + std::to_string(used.tokens) + "/" + std::to_string(used.bytes) + "/" +
           std::to_string(used.nodes) + " steps " + std::to_string(ctx.budget.machine_steps());
    return out;
}

// One run to make: a machine name and its input text. Both views point at string literals, so the
// cached list built below never holds a dangling view.
struct Case {
    std::string_view machine;
    std::string_view input;
};

// The shapes that have known courses, their neighbours that have none, and a long one.
const std::vector<Case>& cases() {
    // Built once, on the first call, by a lambda that runs immediately, and kept in a
    // function-local static. Both tests therefore walk the very same list in the same order.
    static const std::vector<Case> all = [] {
        std::vector<Case> made;
        for (const std::string_view input :
             {"H",   "Fe",  "SCN",  "(aq)", "(s)",
              "Fe(", "O)",  "[",    "]",    "2",
              "H2O", "n",   "e",    "x",    "Ab(c)d[e]",
              "a/b", "1/2", "?",    "@H",   "h\\nu",
              "{x}", "$x$", "H2 O", "C-C",  "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}) {
            // Every text in this list runs machine "o". The list mixes inputs that have known
            // courses, near neighbours that have none, and one long run of a single letter.
            made.push_back({"o", input});
        }
        // Greek letters written as commands, which "o" takes as letters, and their neighbours.
        for (const std::string_view input :
             {"\\alpha", "\\Delta2", "(\\beta)", "Fe\\eta", "\\etaH", "\\zeta\\eta", "\\epsilon",
              "\\al", "\\", "\\2", "2\\pi", "\\Pi[x]"}) {
            // Also run with "o". These include cut-off commands such as "\\al" and a lone
            // backslash, a digit after a backslash, and a command followed by brackets.
            made.push_back({"o", input});
        }
        // Lone formulas for "ce" (species, labels of arrows), and the texts beside them that
        // other transitions take.
        for (const std::string_view input : {"A",
                                             "HA",
                                             "NaCl",
                                             "Hv",
                                             "\\Delta",
                                             "h\\nu",
                                             "\\alpha\\beta",
                                             "p\\nu",
                                             "s\\nu",
                                             "v\\nu",
                                             "aB\\nu",
                                             "pH",
                                             "pH\\nu",
                                             "sp",
                                             "sp\\nu",
                                             "iPr",
                                             "v",
                                             "aB",
                                             "ab",
                                             "x",
                                             "\\pm",
                                             "\\approx",
                                             "\\etaH",
                                             "\\text",
                                             "\\Delta H",
                                             "\\nu{}",
                                             "H2O",
                                             "Fe^3+",
                                             "\\Delta\\",
                                             "VX",
                                             "NH3",
                                             "H2SO4",
                                             "C6H12O6",
                                             "CH3COOH",
                                             "N2",
                                             "H2e",
                                             "H2sp",
                                             "H2pH",
                                             "\\Delta2",
                                             "h\\nu2H",
                                             "H2\\alpha3",
                                             "2H2O",
                                             "H2O-",
                                             "H2O+",
                                             "H2O2-",
                                             "H2O ",
                                             "H2O(l)",
                                             "H22",
                                             "pH2",
                                             "sp3",
                                             "H2?",
                                             "H2@",
                                             "H2\\al",
                                             "H2\\",
                                             "OH2HHHHHHHHHHHHHHHHHHHHHHHHHHHHH",
                                             "H+",
                                             "OH-",
                                             "A-",
                                             "NH4+",
                                             "H3O+",
                                             "CH3COO-",
                                             "Fe^3+",
                                             "Cu^2+",
                                             "SO4^2-",
                                             "MnO4^-",
                                             "X^+",
                                             "X^2",
                                             "Fe^33+",
                                             "H2O^-",
                                             "H++",
                                             "H+-",
                                             "H-+",
                                             "Fe^3++",
                                             "Fe^+-",
                                             "Fe^",
                                             "Fe^^",
                                             "H^-1",
                                             "H^_",
                                             "H^\\x",
                                             "Fe^{3+}",
                                             "Fe^3+(aq)",
                                             "Fe^3 +",
                                             "e-",
                                             "\\Delta+",
                                             "OH22HHHHHHHHHHHHHHHHHHHHHHHHH^2-",
                                             "CH4 + 2O2 -> CO2 + 2H2O",
                                             "N2 + 3H2 <=> 2NH3",
                                             "C6H12O6 + 6O2 -> 6CO2 + 6H2O",
                                             "A -> B",
                                             "2H2O",
                                             "12C + H",
                                             "A + B",
                                             "A  + B",
                                             "A +B",
                                             "A + ",
                                             "A -> ",
                                             "A ->",
                                             "A - B",
                                             "A => B",
                                             "A <- B",
                                             "A <=>> B",
                                             "A + 2e",
                                             "A + e",
                                             "A + B v",
                                             "A + B ^",
                                             "2 H2O",
                                             "2h2O",
                                             "2sO",
                                             "A + pH",
                                             "A + H+",
                                             "A -> B + C + D + E + F + G + H",
                                             "A -> B + C + D + E + F + GH",
                                             "H+ + OH- -> H2O",
                                             "CH3COOH <=> CH3COO- + H+",
                                             "Fe^3+ + 3OH- -> Fe(OH)3",
                                             "Fe^3+ + 3OH-",
                                             "Ba^2+ + SO4^2- -> BaSO4",
                                             "NH4+ + OH- <=> NH3 + H2O",
                                             "H+ +OH-",
                                             "H++ + B",
                                             "H+- + B",
                                             "A- -> B",
                                             "A-> B",
                                             "A^- + B^+",
                                             "A^ + B",
                                             "2Na+ + Cl-",
                                             "Cu^2+ + 2e- -> Cu",
                                             "2e-",
                                             "e-",
                                             "e",
                                             "2e",
                                             "e- + A",
                                             "A + e-",
                                             "A + e- -> B",
                                             "A + 2e^- -> B",
                                             "A + e+",
                                             "A + e2-",
                                             "A + ee-",
                                             "A + eH",
                                             "A + 2e",
                                             "e + A",
                                             "AgNO3 + NaCl -> AgCl v + NaNO3",
                                             "A v",
                                             "A ^",
                                             "CaO + CO2 ^",
                                             "A v -> B",
                                             "A ^ + B",
                                             "A v+ B",
                                             "A v  + B",
                                             "A vB",
                                             "A v2",
                                             "A ^^",
                                             "A v v",
                                             "A + v",
                                             "v",
                                             "A  v",
                                             "A v ->",
                                             "A v ",
                                             "A ^ ",
                                             "2A- v + B^2+ ^ <=> C",
                                             "e- ^",
                                             "A v -> B ^",
                                             "CaCO3 ->[\\Delta] CaO",
                                             "CaCO3 ->[\\Delta] CaO + CO2 ^",
                                             "A ->[B] C",
                                             "A <=>[x] B",
                                             "A ->[] B",
                                             "A ->[B][C] D",
                                             "A ->[B]C",
                                             "A ->[{B}] C",
                                             "A ->[B C] D",
                                             "A ->[$x$] B",
                                             "A ->[B",
                                             "A ->[B]",
                                             "A -> [B] C",
                                             "A ->[[B]] C",
                                             "A ->[h\\nu] B",
                                             "A ->[B]  C",
                                             "A ->[B] C ->[D] E",
                                             "A ->[+] B",
                                             "A ->[ ] B",
                                             "H2O(g)",
                                             "H2O(l)",
                                             "CO2(g)",
                                             "Zn(s)",
                                             "Zn(s) + Cu^2+(aq) -> Zn^2+(aq) + Cu(s)",
                                             "Cu^2+(aq) + 2e- -> Cu(s)",
                                             "OH-(aq)",
                                             "A + OH-(aq)",
                                             "SO4^2-(aq) + B",
                                             "Ba^2+(aq) + SO4^2-(aq) -> BaSO4(s) v",
                                             "A(s) v",
                                             "A(g) ^ + B",
                                             "A(aq)  + B",
                                             "A(aq)+ B",
                                             "A (aq)",
                                             "A(aq)(s)",
                                             "A(x) + B",
                                             "A(abc) + B",
                                             "A(AQ)",
                                             "A(aq",
                                             "A(aq)2",
                                             "A2(s)",
                                             "e-(aq)",
                                             "A^+(aq)",
                                             "A^2(aq) + B",
                                             "2A(s) ->[\\Delta] B(l)",
                                             "A(s) -> B(s) + C(g)",
                                             "OH2HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH",
                                             "OHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH"}) {
            // Every text above runs machine "ce". Some texts, such as "Fe^3+", "2H2O", "e-" and
            // "H2O(l)", appear twice and are simply run twice. Each one is compared on its own.
            made.push_back({"ce", input});
        }
        // The unit and quantity texts run on both "pu" and "pu-2", so each text is checked under
        // two machines.
        for (const std::string_view machine : {"pu", "pu-2"}) {
            for (const std::string_view input :
                 {"m", "s", "mol", "kJ", "K", "e", "E", "eV", "x", "ms", "m2", "m^2", "m^-1", "1m",
                  "m/s", "m//s", "{m}", "\\mu", " m", "m ", "m*s", "m.s", "C", "F", "degC", "e3",
                  "x10", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                  // Quantities: a number and a unit of letters, and their neighbours.
                  "298.15 K", "6 mol", "1.10 V", "202.5 MeV", "12345678 kg", "1234567.7654321 m",
                  "0.5 C", "2 F", "1. K", ".5 K", "1.2.3 K", "298.15 K ", "298.15  K", "298.15 K2",
                  "298,15 K", "-198 kJ", "1e3 K", "2 eV", "2 x", "3 x10", "5 {m}", "5 \\mu",
                  "98.08 g/mol", "6.022e23 mol^-1", "1 2", "2 e",
                  "20 aaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}) {
                made.push_back({machine, input});
            }
        }
        // These number-like texts run under five machines each, from signs, decimal points and
        // commas up to a 33-digit run of digits.
        for (const std::string_view machine : {"a", "pq", "9,9", "bd", "pu-9,9"}) {
            for (const std::string_view input : {"0",
                                                 "2",
                                                 "12",
                                                 "007",
                                                 "92",
                                                 "1/2",
                                                 "-2",
                                                 "1.5",
                                                 "2,5",
                                                 "2a",
                                                 "i",
                                                 "x",
                                                 "(aq)",
                                                 "+",
                                                 "-",
                                                 "2+",
                                                 "3-",
                                                 "12+",
                                                 "+-",
                                                 "2++",
                                                 "-2+",
                                                 ".",
                                                 "2.",
                                                 ".5",
                                                 "1.2.3",
                                                 "12345",
                                                 "0.0224",
                                                 "'",
                                                 "851.52",
                                                 "1234567.7654321",
                                                 "123456789012345678901234567890123"}) {
                // Each text is paired with each of the five machines, so one text yields five
                // cases.
                made.push_back({machine, input});
            }
        }
        // The lambda returns the finished list, and the static above takes it over once.
        return made;
    }();
    return all;
}

// Runs every case once each way with nothing spent beforehand. The nodes, error, account and steps
// must match as text, and the message names the machine and input that differ.
TEST(MhchemKnownCourses, AgreeWithTheTransitions) {
    // A mismatch is reported per case without stopping the loop, so one run shows every case that
    // differs.
    for (const Case& c : cases()) {
        EXPECT_EQ(outcome(c.machine, c.input, {}, true), outcome(c.machine, c.input, {}, false))
            << c.machine << " over " << c.input;
    }
}

// For every case, all but 0 to 39 units of one resource are spent before the run. Running out then
// falls at each point near the end of a run, and both routes must stop at the same place with the
// same account.
TEST(MhchemKnownCourses, RunOutOfEveryResourceWhereTheTransitionsDo) {
    for (const Case& c : cases()) {
        // The value left is what remains of the squeezed resource. With 0, the resource is already
        // used up before the first step; with 7, seven bytes, nodes or steps remain.
        for (std::uint64_t left = 0; left < 40; ++left) {
            // Each entry squeezes exactly one of bytes, nodes or machine steps and spends nothing
            // of the others. A mismatch therefore points at a single resource.
            const std::vector<Spent> limits = {
                {Cost{0, kDefaultLimits.bytes - left, 0}, 0, 0},
                {Cost{0, 0, kDefaultLimits.nodes - left}, 0, 0},
                {Cost{}, kMachineStepLimit - left, 0},
            };
            // Both routes get the same pre-spent state, built afresh inside each call to outcome.
            for (const Spent& spent : limits) {
                EXPECT_EQ(outcome(c.machine, c.input, spent, true),
                          outcome(c.machine, c.input, spent, false))
                    << c.machine << " over " << c.input << " with " << left << " left";
            }
        }
        // Depth is squeezed separately: the run has 0 to 3 levels left. With levels = 0, the whole
        // depth limit is already held before the run starts.
        for (std::uint64_t levels = 0; levels < 4; ++levels) {
            // Nothing is charged here, so only the depth can run out. With levels = 2, outcome
            // holds kDepthLimit - 2 guards.
            const Spent deep{Cost{}, 0, morva_parser::stack_safety::kDepthLimit - levels};
            // Both routes must hit the depth limit at the same point, with the same error and the
            // same account.
            EXPECT_EQ(outcome(c.machine, c.input, deep, true),
                      outcome(c.machine, c.input, deep, false))
                << c.machine << " over " << c.input << " with " << levels << " levels left";
        }
    }
}

}  // namespace mhchem_known_courses_test
