#pragma once

// The TeX that \ce and \pu write, lexed back into tokens for the expander. Every token is
// charged at "generated text lexer", as the expander's own lexing of generated text charges
// it; a reaction writes a hundred tokens or more, and each single charge takes the budget's
// lock, so the tokens are counted first and charged at once whenever they all fit.

#include <string_view>

#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/error.hpp"
#include "morva-parser/src/expansion_budget.hpp"

namespace morva_parser::mhchem {

// The tokens of `text` in stack order, viewing the text, which must outlive them. The account
// and any refusal are those of charging token by token: when the whole text does not fit the
// room the budget has left, it is lexed again charging each token, which refuses the same
// token with the same message.
morva_parser::error::Result<morva_lexer::token::StackTokens> lex_tex_in_one_charge(
    std::string_view text, const expansion_budget::ExpansionBudget& budget);

}  // namespace morva_parser::mhchem
