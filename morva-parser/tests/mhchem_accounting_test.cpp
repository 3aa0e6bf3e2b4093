// The budget account of \ce and \pu, charge by charge. Every charge that the conversion makes
// is found by refusing it: with exactly r bytes (or nodes) left, the first charge that does not
// fit names its site, the account before it and its amount; the next run leaves room for it.
// The TeX, the final error and every such refusal message, over a corpus of notations, must
// not change when the engine is reworked.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "morva-parser/src/mhchem/mhchem.hpp"

namespace mhchem_accounting_test {

using morva_parser::expansion_budget::Cost;
using morva_parser::expansion_budget::ExpansionBudget;
using morva_parser::expansion_budget::kDefaultLimits;

// The result of one run. `text` is the only part that goes into the hash. `used` and `requested`
// are meaningful only when `refused` is true.
struct Outcome {
    std::string text;  // the TeX, or the error's display
    // True only when the error is a resource-limit refusal and all six numbers of its message
    // parse. Success, and any other error, leave it false.
    bool refused = false;
    Cost used;       // before the refused charge
    Cost requested;  // the refused charge
};

// Runs one conversion in the given mode after first charging `spent` to a fresh budget, so the
// conversion has only the default limits minus `spent` to use. If the result is a resource-limit
// error, the refusal message's two accounts are read back into the Outcome.
Outcome convert(std::string_view mode, std::string_view input, const Cost& spent) {
    ExpansionBudget budget;
    // Preloading the account this way, rather than lowering a limit, keeps the limits at
    // kDefaultLimits. The `used` account in a refusal message therefore includes `spent`, and the
    // callers subtract it back out.
    EXPECT_TRUE(budget.charge(spent, "test"));
    const auto tex = morva_parser::mhchem::chem_parse_str_with_resources(
        input, mode, morva_parser::stack_safety::make_depth_state(), budget);
    Outcome out;
    // On failure the text is the error's display with an "error: " prefix. This is the same string
    // that is hashed and that the refusal fields are parsed from.
    out.text = tex ? *tex : "error: " + tex.error().display();
    // A successful conversion can carry no refusal, so `refused` stays false and the TeX is the
    // whole outcome.
    if (tex) return out;
    const char* message = out.text.c_str();
    // strstr gives a pointer into `message`, which stays valid because `out.text` is not modified
    // again before the sscanf reads it.
    const char* used = std::strstr(message, ": used=Cost { tokens: ");
    // Only errors that both carry the limit prefix and contain a used= account are parsed. Any
    // other error, such as one from the depth state, is returned unparsed. It then ends a trace as
    // that input's final outcome.
    if (!out.text.starts_with("error: mhchem: Macro expansion resource limit exceeded at ") ||
        !used) {
        return out;
    }
    // All six fields must match for a refusal to count. A partial match from sscanf returns fewer
    // than 6. The text between the conversions is matched literally, including "requested=Some(",
    // so any change to the engine's display wording stops the parse.
    out.refused =
        std::sscanf(used,
                    ": used=Cost { tokens: %" SCNu64 ", bytes: %" SCNu64 ", nodes: %" SCNu64
                    " }, requested=Some(Cost { tokens: %" SCNu64 ", bytes: %" SCNu64
                    ", nodes: %" SCNu64 " })",
                    &out.used.tokens, &out.used.bytes, &out.used.nodes, &out.requested.tokens,
                    &out.requested.bytes, &out.requested.nodes) == 6;
    // A message that has the limit prefix and a used= account but does not parse is a failure, not
    // a final outcome. Without this check a changed message format would silently end every trace
    // after one entry.
    EXPECT_TRUE(out.refused) << out.text;
    return out;
}

// Every charge of one kind, in order, found by leaving room for all charges before it; then
// the outcome with the whole account free.
std::vector<std::string> charges(std::string_view mode, std::string_view input, bool bytes) {
    // Each entry is one run's text: every refusal message in order, then the last entry is the
    // outcome with no refusal. So the size minus one is the number of charges.
    std::vector<std::string> trace;
    // `room` is how much of the chosen kind the conversion itself may charge. Starting at zero
    // makes the very first charge of that kind be refused.
    std::uint64_t room = 0;
    for (;;) {
        // Only the traced kind is squeezed. Tokens and the other kind start from zero, so their
        // limits do not cause refusals in this trace.
        const Cost spent = bytes ? Cost{0, kDefaultLimits.bytes - room, 0}
                                 : Cost{0, 0, kDefaultLimits.nodes - room};
        const Outcome out = convert(mode, input, spent);
        trace.push_back(out.text);
        // The first run with no refusal means every charge of this kind fitted within `room`. That
        // run's TeX or non-limit error closes the trace.
        if (!out.refused) return trace;
        // `before` is the account at the refused charge, which includes the preloaded `spent`.
        const std::uint64_t before = bytes ? out.used.bytes : out.used.nodes;
        const std::uint64_t amount = bytes ? out.requested.bytes : out.requested.nodes;
        // This is the conversion's own charges up to and including the refused one. Example with
        // byte limit L: when room=0, spent=L; a refusal with used=L and requested=5 gives next=5.
        // The following run has spent=L-5, so the 5 fits; if it then refuses 3 with used=L,
        // next=L+3-(L-5)=8.
        const std::uint64_t next = before + amount - (bytes ? spent.bytes : spent.nodes);
        // A refusal whose total fits in the room already given cannot be explained as the next
        // charge. Stopping here also keeps the loop from repeating with the same room forever.
        if (next <= room) {
            ADD_FAILURE() << "a refused charge that fits: " << out.text;
            return trace;
        }
        // `room` rises strictly on every pass, so each run admits exactly one more charge than the
        // last.
        room = next;
    }
}

// A 64-bit FNV-1a hash using the standard offset basis and prime, applied across all texts.
std::uint64_t fnv1a(const std::vector<std::string>& texts) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const std::string& text : texts) {
        // A newline is appended after each text so that boundaries count. For example, {"ab","c"}
        // and {"a","bc"} hash differently.
        for (const char c : text + '\n') {
            // The cast to unsigned char keeps bytes at or above 0x80, such as UTF-8 sequences or
            // the lone \xff in the corpus, from being sign-extended before the XOR.
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
        }
    }
    return hash;
}

// One corpus entry, giving a mode ("ce" or "pu"), an input, and the expected result of both
// traces.
struct AccountCase {
    const char* mode;
    const char* input;
    // The number of byte charges, which is the byte trace's length minus its final outcome. The
    // same applies to node_charges for the node trace.
    std::size_t byte_charges;
    std::size_t node_charges;
    std::uint64_t hash;  // of the outcome and every refusal message of both kinds
};

class MhchemAccounting : public testing::TestWithParam<AccountCase> {};

// Both traces are run for each case: first the bytes, then the nodes. Their combined text is
// checked through one hash, so any change to a message, its order, or the final TeX fails the
// case.
TEST_P(MhchemAccounting, ChargesEveryChargeInTheSameOrder) {
    const AccountCase& c = GetParam();
    const auto byte_trace = charges(c.mode, c.input, true);
    const auto node_trace = charges(c.mode, c.input, false);
    // The byte trace comes first in `all`. Because FNV-1a depends on order, swapping the two
    // traces would change every expected hash.
    std::vector<std::string> all = byte_trace;
    all.insert(all.end(), node_trace.begin(), node_trace.end());
    const std::uint64_t hash = fnv1a(all);
    // The final outcome is subtracted because it is not a charge. An input whose first run already
    // fits with zero room, such as the empty inputs, expects 0 charges.
    EXPECT_EQ(byte_trace.size() - 1, c.byte_charges);
    EXPECT_EQ(node_trace.size() - 1, c.node_charges);
    EXPECT_EQ(hash, c.hash);
    // HasFailure also counts failures raised inside `charges` and `convert`. Those cases therefore
    // get the listing too, even when the counts and hash happen to match.
    if (HasFailure()) {
        std::string listing;
        for (const std::string& line : all) listing += "  " + line + "\n";
        // The counts and hash are printed in the same form as an AccountCase literal. Every run's
        // text follows on its own indented line. std::hex is set last, so it affects only the
        // hash.
        ADD_FAILURE() << c.mode << "{" << c.input << "} now counts " << byte_trace.size() - 1
                      << ", " << node_trace.size() - 1 << ", 0x" << std::hex << hash << "u\n"
                      << listing;
    }
}

// Cases with identical expected hashes produced identical traces. Examples are "H2O" and "  H2O
// \t", "A\nB" and "A\rB", "A . B" and "A * B", the \bond{-} and \bond{1} forms, and the two empty
// inputs. The three long \ce nests give the largest counts.
INSTANTIATE_TEST_SUITE_P(
    Corpus, MhchemAccounting,
    testing::Values(
        AccountCase{"ce", R"(H2O)", 46, 41, 0xaed1c1031cd001feu},
        AccountCase{"ce", R"(SO4^2-)", 42, 23, 0x9ab8ec808ea67495u},
        AccountCase{"ce", R"(CO2 + H2O -> H2CO3)", 150, 118, 0xb3af6dab46cce289u},
        AccountCase{
            "ce",
            R"(2Na(s) + 2H2O(l) + CO2(g) + CaCl2(aq) + Fe^{3+} ->[H2O] 2NaOH(aq) + H2(g) + CaCO3(s) + FeCl3 + SO4^2-)",
            627, 408, 0xa461cc0e7f2ad1c4u},
        AccountCase{"ce", R"(Sb2O3)", 55, 42, 0xc7ca526b8c8b63cdu},
        AccountCase{"ce", R"([AgCl2]-)", 69, 54, 0x7e64f5a0cd9b6f2cu},
        AccountCase{"ce", R"(Y^99+)", 39, 23, 0x9523b15498a6256bu},
        AccountCase{"ce", R"(Y^{99+})", 40, 23, 0x81b3fc274bb5b890u},
        AccountCase{"ce", R"(H+)", 27, 21, 0x4c28d2cf52fc5d1du},
        AccountCase{"ce", R"(Hg^2+)", 36, 22, 0x7d38180947ddb66eu},
        AccountCase{"ce", R"(NO3-)", 35, 22, 0x93a9e7eb42a707ddu},
        AccountCase{"ce", R"(CrO4^2-)", 44, 23, 0xb06a0926f435c4a9u},
        AccountCase{"ce", R"(H3O+)", 53, 42, 0xc2ed9dfe7d4d43f6u},
        AccountCase{"ce", R"(e^-)", 28, 21, 0x3dd8a81d8a1ca522u},
        AccountCase{"ce", R"(2 H2O)", 54, 42, 0x37d17fd0e8ff2670u},
        AccountCase{"ce", R"(2H2O)", 53, 42, 0xda7ac4cb10834f3au},
        AccountCase{"ce", R"(0.5H2O)", 61, 44, 0x5422b89f36d56af3u},
        AccountCase{"ce", R"(1/2H2O)", 64, 48, 0x71e394d713cb2e5cu},
        AccountCase{"ce", R"(1/2 H2O)", 65, 48, 0x5f950b64a8acc26eu},
        AccountCase{"ce", R"(n H2O)", 54, 42, 0x1e08d166bd2943d0u},
        AccountCase{"ce", R"($n$ H2O)", 63, 46, 0xf032a1b6561eceabu},
        AccountCase{"ce", R"((n-1) H2O)", 120, 115, 0x6a807c101b3cfc85u},
        AccountCase{"ce", R"(-1/2 A)", 44, 28, 0x463a2c84a4eacc1cu},
        AccountCase{"ce", R"($n$/2x A)", 51, 32, 0xf0388488520d66aeu},
        AccountCase{"ce", R"(^{227}_{90}Th+)", 67, 26, 0xcb9ac929a31dfc3u},
        AccountCase{"ce", R"(^0_{-1}n^{-})", 56, 24, 0x5a54b5ff6fc92a31u},
        AccountCase{"ce", R"(^{14}C)", 39, 22, 0x162cc76b9c8cd202u},
        AccountCase{"ce", R"(Fe^{II}Fe^{III}2O4)", 114, 76, 0xf266be1ba404a332u},
        AccountCase{"ce", R"(Fe^{+III})", 46, 28, 0xf538068408a50747u},
        AccountCase{"ce", R"(KCr(SO4)2*12H2O)", 140, 105, 0x16130e630da86b49u},
        AccountCase{"ce", R"(CuSO4 * 5H2O)", 92, 66, 0xc1670a479d1db6au},
        AccountCase{"ce", R"(CuSO4.5H2O)", 90, 66, 0x8d860230bd62c878u},
        AccountCase{"ce", R"(NaOH(aq,$\infty$))", 81, 38, 0xdf032e3289f36f81u},
        AccountCase{"ce", R"(ZnCl2(aq))", 56, 33, 0x943fa5107aaec5c3u},
        AccountCase{"ce", R"(A -> B)", 52, 49, 0xe6b2151738a32e99u},
        AccountCase{"ce", R"(A <- B)", 52, 49, 0x419569ea3ece8c90u},
        AccountCase{"ce", R"(A <-> B)", 53, 49, 0xdb326d7f11468c70u},
        AccountCase{"ce", R"(A <--> B)", 54, 49, 0xa9e0edf5f89aba6cu},
        AccountCase{"ce", R"(A <=> B)", 53, 49, 0xf258c6f96683a64eu},
        AccountCase{"ce", R"(A <=>> B)", 54, 49, 0x9f8a6cb27c540a50u},
        AccountCase{"ce", R"(A <<=> B)", 54, 49, 0xe9dbe530652bd25cu},
        AccountCase{"ce", R"(A ->[H2O] B)", 103, 90, 0x4b258a37e147168du},
        AccountCase{"ce", R"(A ->[{text above}][{text below}] B)", 211, 93, 0x1ddc7574e046d30u},
        AccountCase{"ce", R"(A ->[$x$][$x_i$] B)", 123, 89, 0x7cf8a53c192d51a8u},
        AccountCase{"ce", R"(A <=>>[x][y] B)", 101, 89, 0x3971ddae534e696u},
        AccountCase{"ce", R"(A + B = C)", 76, 70, 0x5473f3907cf70cafu},
        AccountCase{"ce", R"(SO4^2- + Ba^2+ -> BaSO4 v)", 139, 85, 0xd83892009c3e5b00u},
        AccountCase{"ce", R"(A v B (v) -> B ^ B (^))", 136, 115, 0x7c2f3ccb73cbe558u},
        AccountCase{"ce", R"(NH4+ + OH- <=> NH3 ^ + H2O)", 175, 129, 0xa8f6ce9a9baa9b86u},
        AccountCase{"ce", R"(C6H5-CHO)", 83, 67, 0xe8c0f09fee6596ddu},
        AccountCase{"ce", R"(A-B=C#D)", 98, 95, 0xc9900dc65985b90cu},
        AccountCase{"ce", R"(A\bond{-}B\bond{=}C\bond{#}D)", 119, 95, 0x5e3abce6eba6d21cu},
        AccountCase{"ce", R"(A\bond{1}B\bond{2}C\bond{3}D)", 119, 95, 0x5e3abce6eba6d21cu},
        AccountCase{"ce", R"(A\bond{~}B\bond{~-}C\bond{~--}D\bond{~=}E\bond{-~-}F)", 191, 145,
                    0x4cd30044e90e313eu},
        AccountCase{"ce", R"(A\bond{...}B\bond{....}C\bond{->}D\bond{<-}E)", 159, 120,
                    0x686b0eeb6e422350u},
        AccountCase{"ce", R"(A\bond{4}B)", 46, 45, 0xa044499e6a542a2au},
        AccountCase{"ce", R"(Ca^2+ + 2OH- -> Ca(OH)2)", 151, 101, 0xfc709a9a7a4412a2u},
        AccountCase{"ce", R"([Cu(NH3)4]^2+)", 121, 93, 0x14023685e3e11043u},
        AccountCase{"ce", R"(A & B)", 47, 45, 0xa113f455fb5d7506u},
        AccountCase{"ce", R"(A \\ B)", 48, 45, 0x3cd53ceba58ac789u},
        AccountCase{"ce", R"(\hline A)", 32, 25, 0xa5b74e76526097du},
        AccountCase{"ce", R"($\alpha$)", 40, 20, 0x8876fb4e1a1cc35eu},
        AccountCase{"ce", R"(\alpha-Fe)", 56, 43, 0x42fae66f733bc9bfu},
        AccountCase{"ce", R"(\frac{1}{2}H2O)", 101, 95, 0xc1e2aa0d1810458fu},
        AccountCase{"ce", R"(\overset{a}{b})", 67, 62, 0x18355142ff2e3465u},
        AccountCase{"ce", R"(\underset{a}{b})", 68, 62, 0xf67477a4e39a1ea3u},
        AccountCase{"ce", R"(\underbrace{a}_{b})", 71, 62, 0x3f2620aba9443171u},
        AccountCase{"ce", R"(\color{red}{A})", 49, 42, 0x4bfa48e8e212bdf7u},
        AccountCase{"ce", R"(\color\red{A})", 48, 42, 0xbfb47c83f675495fu},
        AccountCase{"ce", R"({text})", 41, 22, 0xb9f88f17a6262b84u},
        AccountCase{"ce", R"(NaOH(aq) ->[\text{heat}] B)", 130, 77, 0x1ba059c01547ff55u},
        AccountCase{"ce", R"(\ce{H2O})", 62, 56, 0xc5153168600d0dabu},
        AccountCase{"ce", R"(\ce{\ce{H2O}})", 83, 71, 0xb23515a91113c385u},
        AccountCase{"ce", R"(A...B)", 48, 45, 0xb7996cba4f874340u},
        AccountCase{"ce", R"(A . B)", 46, 43, 0x3c5b8290214e0e76u},
        AccountCase{"ce", R"(A * B)", 46, 43, 0x3c5b8290214e0e76u},
        AccountCase{"ce", R"(1s^2 2s^2 2p^6)", 107, 72, 0x71c56d22bd91995au},
        AccountCase{"ce", R"(sp^3)", 31, 21, 0x37bd086c0f87427cu},
        AccountCase{"ce", R"(K_{eq})", 35, 25, 0x39385c2198a9e378u},
        AccountCase{"ce", R"(H_2O)", 47, 41, 0x25020bc88263c16u},
        AccountCase{"ce", R"(X_{abc})", 37, 25, 0x8ba883d5d7e6d235u},
        AccountCase{"ce", R"(X^2_{3})", 41, 24, 0x71a63c3839dd996cu},
        AccountCase{"ce", R"(x^2)", 29, 21, 0x58f61d3274cff6b6u},
        AccountCase{"ce", R"(A^{\alpha})", 44, 25, 0xa70b2ba1b2b1238du},
        AccountCase{"ce", R"(A_{\alpha})", 43, 25, 0x7631830d402d482du},
        AccountCase{"ce", R"(H2O(g) + CO(g) <=> H2(g) + CO2(g))", 237, 170, 0xf5acaaefe352c36eu},
        AccountCase{"ce", R"(2H2 + O2 ->[\Delta] 2H2O(l))", 193, 131, 0xf7393f566f86fd46u},
        AccountCase{"ce", R"(\mu-Cl)", 50, 43, 0x45da70b18118b8beu},
        AccountCase{"ce", R"(CH3-CH=CH2)", 92, 72, 0x3c06b8f673cfba2u},
        AccountCase{"ce", R"(HC#CH)", 50, 45, 0xafa5ba2b8c552569u},
        AccountCase{"ce", R"(n-C4H10)", 86, 66, 0x84180464cd8f873au},
        AccountCase{"ce", R"(pH)", 22, 20, 0x1478350368271228u},
        AccountCase{"ce", R"(iPr-OH)", 60, 60, 0x8900d71526be6280u},
        AccountCase{"ce", R"(A, B, C)", 74, 70, 0x4e9f70830f1b1c61u},
        AccountCase{"ce", R"((A, B))", 67, 62, 0x84c005588ebdbe32u},
        AccountCase{"ce", R"(Fe^{II}, Fe^{III})", 89, 59, 0x3578ce10103827efu},
        AccountCase{"ce", R"(\mathrm{A} + \alpha)", 72, 41, 0x3d2a18294ae834e9u},
        AccountCase{"ce", R"($a}{b$)", 6, 0, 0x3e3620654434e849u},
        AccountCase{"ce", R"({{{{H2O}}}})", 53, 22, 0xc7939e0eed7007d3u},
        AccountCase{"ce", R"(A ->[)", 47, 45, 0xdd47bff6a373d033u},
        AccountCase{"ce", R"(A <=>)", 33, 29, 0xbb8114fafe7af192u},
        AccountCase{"ce", R"(^)", 8, 5, 0xade018a6ea068e5du},
        AccountCase{"ce", R"(v)", 8, 5, 0x10f9da31f2ca1733u},
        AccountCase{"ce", R"((^))", 10, 5, 0xfd3065fcccf54732u},
        AccountCase{"ce", R"(2 A \pm B)", 58, 46, 0xcd4dc6cbd1f88678u},
        AccountCase{"ce", R"(A \approx B)", 54, 45, 0x4415f5e755f800bau},
        AccountCase{"ce", R"(A << B >> C)", 78, 70, 0xec738dd4113f5c3bu},
        AccountCase{"ce", R"(A ~ B)", 60, 62, 0xafced2b64eca15c1u},
        AccountCase{"ce", R"(A')", 29, 23, 0x54b15c712957c123u},
        AccountCase{"ce", R"(A x B)", 52, 44, 0x9775f953f63ac2eu},
        AccountCase{"ce", R"(KV x)", 46, 43, 0xd55e90d46860258du},
        AccountCase{"ce", R"(H2O*)", 51, 44, 0xb784ec843639cc76u},
        AccountCase{"ce", R"(\ca 5)", 39, 34, 0x5fbfc37e13b69cf7u},
        AccountCase{"ce", R"($x$ + $y$)", 58, 45, 0xe99ce85175696c35u},
        AccountCase{"ce", R"(A_{(aq)})", 52, 32, 0x3187242308987e02u},
        AccountCase{"ce", R"(A_{(s)} + B^{(g)})", 99, 64, 0x8e7a4dc2e4b188f4u},
        AccountCase{"ce", R"((aq))", 24, 12, 0x1d93fa3a668c5d92u},
        AccountCase{"ce", R"(H2O; CO2)", 82, 67, 0x59c35c1fd134f00bu},
        AccountCase{"ce", R"(X^{-}_{2})", 42, 24, 0x76427de29ae6901bu},
        AccountCase{"ce", R"(\cdot A)", 45, 36, 0xee839fd14595db57u},
        AccountCase{"ce", R"(A\,B)", 43, 41, 0x66da46209a1d4217u},
        AccountCase{"ce", R"(A\;B)", 43, 41, 0xd0ba674f4cf0ea7u},
        AccountCase{"ce", R"(Cl-)", 28, 21, 0x1d812bf220efb0c7u},
        AccountCase{"ce", R"(^{13}_{6}C)", 48, 23, 0x6fd8f1aa88579e22u},
        AccountCase{"ce", R"([Fe(CN)6]^3-)", 104, 77, 0xe4efed35c4ccd9e6u},
        AccountCase{"ce", R"(AlCl3 + 3 NaOH -> Al(OH)3 v + 3 NaCl)", 197, 130, 0xd9e27f69d85b0e3au},
        AccountCase{"ce", R"(Fe + O2 -> Fe2O3)", 124, 97, 0x52a51d485c057b9cu},
        AccountCase{"ce", R"(CH4 + 2O2 -> CO2 + 2H2O)", 173, 125, 0xc652a033fdf30b38u},
        AccountCase{"ce", R"(\ce{A ->[\ce{B}] C})", 121, 99, 0xf3e262c70f761dc8u},
        AccountCase{"ce", R"(A ->[\pu{1 m}] B)", 92, 65, 0xeab63f5a3fe7fdbcu},
        AccountCase{"pu", R"(1.5e3 m/s)", 64, 23, 0xb83ed8a4fd50720u},
        AccountCase{"pu", R"(12345.67891 kJ//mol)", 114, 31, 0x4e6de66f69e7051eu},
        AccountCase{"pu", R"(1.2(3)e-4 kg)", 49, 16, 0x7f8ace2142502861u},
        AccountCase{"pu", R"(20 ^oC)", 43, 9, 0xe502467ef4aef0bdu},
        AccountCase{"pu", R"(+-10^{-3} m)", 36, 11, 0xc8e0dd00e8feb9e0u},
        AccountCase{"pu", R"(123 kJ)", 32, 9, 0x278a1ee04f3cf495u},
        AccountCase{"pu", R"(1,5)", 17, 5, 0x526361a012cf1503u},
        AccountCase{"pu", R"(12345)", 24, 5, 0xc4ca4f39dd258e84u},
        AccountCase{"pu", R"(0.00001)", 33, 7, 0x6c41001bc715b883u},
        AccountCase{"pu", R"(1.5 x 10^3 m)", 44, 15, 0xbc83832ef546fe92u},
        AccountCase{"pu", R"(1.5*10^3 m)", 42, 15, 0x890f3e2897905d7eu},
        AccountCase{"pu", R"(1.5\times10^3)", 31, 7, 0xcd944d8978c1fddeu},
        AccountCase{"pu", R"(5 \mu m)", 35, 9, 0x9987b016349b9d83u},
        AccountCase{"pu", R"(kg m/s^2)", 76, 21, 0x17f4910c062526fcu},
        AccountCase{"pu", R"(J/(mol K))", 80, 22, 0x64d8c3f040480f0bu},
        AccountCase{"pu", R"(m^{-1})", 27, 5, 0x3a6ec031646c9949u},
        AccountCase{"pu", R"(1 m/s)", 47, 17, 0xf50f2ec37dba4d0cu},
        AccountCase{"pu", R"(10^{-3})", 16, 2, 0xbf6e816f7b90d862u},
        AccountCase{"pu", R"(-1.5)", 18, 4, 0x5ef4ca7612ca0c6eu},
        AccountCase{"pu", R"(1.5E3)", 23, 7, 0xb013e3d8c0f81b2au},
        AccountCase{"pu", R"(20 ^{o}F)", 45, 9, 0xf85ef93db7334c95u},
        AccountCase{"pu", R"(1/2 m)", 43, 17, 0x3d3ceba6e28dfc82u},
        AccountCase{"pu", R"({m/s})", 21, 5, 0x57a8aa0b6e4f178cu},
        AccountCase{"pu", R"({m}s)", 20, 5, 0x3b5aaaa4f17fce4bu},
        AccountCase{"pu", R"(1.234567)", 36, 7, 0xdca4b2b367aa5ccu},
        AccountCase{"pu", R"(123456789)", 42, 9, 0x10c7375b10656c3fu},
        AccountCase{"pu", R"(1 kg*m/s^2)", 86, 25, 0x682dcf715618c7c8u},
        AccountCase{"pu", R"(1.5 \cdot 10^3)", 63, 11, 0x78e321acc369ddf3u},
        AccountCase{"pu", R"(+-1.5)", 19, 4, 0xe8fdea9289efe147u},
        AccountCase{"pu", R"(+/-1.5)", 20, 4, 0xf7df124bffba1d6eu},
        AccountCase{"pu", R"(\pm 1.5)", 21, 4, 0xd09602be1799d07du},
        AccountCase{"pu", R"(1.2(34) m)", 37, 12, 0x35de528556e0ffd5u},
        AccountCase{"pu", R"(1.2(0.3) m)", 51, 14, 0xd8e8f2b952eb2c1fu},
        AccountCase{"pu", R"(mol/L)", 49, 13, 0xec1a3a82a27a24eau},
        AccountCase{"pu", R"(J//(mol*K))", 84, 26, 0x81f6e60623e1795eu},
        AccountCase{"pu", R"(10^3 Hz)", 33, 10, 0xb0bdddd6e0446783u},
        AccountCase{"pu", R"(1.5e3)", 23, 7, 0x7f610f631846ee6au},
        AccountCase{"pu", R"(s^-1)", 24, 5, 0x807c8d95c740409cu},
        AccountCase{"pu", R"($x$ m)", 36, 13, 0xf97f02b6d984266du},
        AccountCase{"pu", R"(1.5 x 10^{3})", 30, 7, 0x7384ec48f17fad42u},
        AccountCase{"ce", "A\nB", 44, 43, 0x7ce191ad3ea096dcu},
        AccountCase{"ce", "C6H5\u2013CHO", 83, 67, 0xe8c0f09fee6596ddu},
        AccountCase{"ce", "A\u2026B", 46, 45, 0xc95dc4cabd1d0990u},
        AccountCase{"ce", "A \u2192 B", 51, 49, 0xb7f342c5899eb92bu},
        AccountCase{"ce", "A \u21CC B", 51, 49, 0xfe3b713fa995cd2eu},
        AccountCase{"ce", "\u03B1-Fe", 46, 43, 0x3eb39c4f5730fc79u},
        AccountCase{"ce", "  H2O \t", 46, 41, 0xaed1c1031cd001feu},
        AccountCase{"ce", "H2O\xff", 49, 42, 0x1171e0dfb658934au},
        AccountCase{"pu", "20 \u00B0C", 41, 9, 0x792bc8610698464bu},
        AccountCase{"pu", "5 \u00B5m", 26, 9, 0x20fbb5ba1292d374u},
        AccountCase{"ce", "A\rB", 44, 43, 0x7ce191ad3ea096dcu},
        AccountCase{"ce", "", 0, 0, 0x8547e07b5084555u},
        AccountCase{"pu", "", 0, 0, 0x8547e07b5084555u},
        AccountCase{"ce", "A\u2212B", 46, 45, 0xcea28426d3a29a49u},
        AccountCase{
            "ce",
            "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{H2O}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}",
            269, 22, 0x4c90d91982efb784u},
        AccountCase{
            "ce",
            "\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{"
            "\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{"
            "\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{H2O}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}",
            4266, 468, 0x750cf511796d54d3u},
        // Nesting that just fits the depth limit, and one level more, with repeated species.
        AccountCase{"ce",
                    "\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{"
                    "\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{H2O + "
                    "H2O}}}}}}}}}}}}}}}}}}}}}}}}}}}}}",
                    2768, 522, 0x9a3d18ca4e72ba07u},
        AccountCase{"ce",
                    "\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{"
                    "\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{\\ce{"
                    "H2O + H2O}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}",
                    2858, 466, 0x3ef8526813e8d598u}));

}  // namespace mhchem_accounting_test
