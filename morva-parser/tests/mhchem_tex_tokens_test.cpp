// The TeX of \ce lexed with one charge must leave the tokens, the account and every refusal
// exactly as the expander's token-by-token lexing of generated text leaves them.

#include <gtest/gtest.h>

#include <string>

#include "morva-parser/src/macro_expander.hpp"
#include "morva-parser/src/mhchem/tex_tokens.hpp"

namespace mhchem_tex_tokens_test {

using morva_parser::expansion_budget::Cost;
using morva_parser::expansion_budget::ExpansionBudget;
using morva_parser::expansion_budget::kDefaultLimits;
using morva_parser::macro_expander::MacroExpander;
using morva_parser::mhchem::lex_tex_in_one_charge;

// What a lexing leaves: the tokens in stack order or the error, and the account after it.
struct Outcome {
    std::vector<morva_lexer::token::Token> tokens;
    std::string error;
    Cost used;
};

template <class Lex>
Outcome run(Lex lex, std::string_view text, const Cost& spent) {
    const ExpansionBudget budget;
    EXPECT_TRUE(budget.charge(spent, "test"));
    auto tokens = lex(text, budget);
    Outcome out;
    if (tokens) {
        out.tokens = tokens->raw();
    } else {
        out.error = tokens.error().message;
    }
    out.used = budget.used();
    return out;
}

Outcome one_charge(std::string_view text, const Cost& spent) {
    return run(&lex_tex_in_one_charge, text, spent);
}

Outcome token_by_token(std::string_view text, const Cost& spent) {
    return run(
        [](std::string_view t, const ExpansionBudget& b) {
            return MacroExpander::lex_string_to_stack_tokens(t, b);
        },
        text, spent);
}

void expect_same(const Outcome& got, const Outcome& want, const std::string& where) {
    EXPECT_EQ(got.tokens, want.tokens) << where;
    EXPECT_EQ(got.error, want.error) << where;
    EXPECT_EQ(got.used, want.used) << where;
}

// The TeX of a small reaction: control words, braces, a control symbol, spaces and letters.
constexpr std::string_view kReaction =
    R"({\mathrm{CO}{\vphantom{X}}_{\smash[t]{2}} {}+{} \mathrm{H}\,\xrightarrow{}\mathrm{O}})";

TEST(MhchemTexTokens, LexesAndChargesAsSingleChargesWhenEverythingFits) {
    expect_same(one_charge(kReaction, Cost{}), token_by_token(kReaction, Cost{}), "fresh budget");
    const Outcome empty = one_charge("", Cost{});
    EXPECT_TRUE(empty.tokens.empty());
    EXPECT_EQ(empty.used, Cost{});
}

// With the room ending anywhere inside the text (in bytes or in tokens), the refusal names the
// same token, with the account as the tokens before it left it.
TEST(MhchemTexTokens, RefusesTheSameTokenAsSingleChargesAtEveryRoom) {
    const Outcome full = token_by_token(kReaction, Cost{});
    ASSERT_TRUE(full.error.empty());
    for (std::uint64_t room = 0; room <= full.used.bytes; ++room) {
        const Cost spent{0, kDefaultLimits.bytes - room, 0};
        expect_same(one_charge(kReaction, spent), token_by_token(kReaction, spent),
                    "bytes left: " + std::to_string(room));
    }
    for (std::uint64_t room = 0; room <= full.used.tokens; ++room) {
        const Cost spent{kDefaultLimits.tokens - room, 0, 0};
        expect_same(one_charge(kReaction, spent), token_by_token(kReaction, spent),
                    "tokens left: " + std::to_string(room));
    }
}

}  // namespace mhchem_tex_tokens_test
